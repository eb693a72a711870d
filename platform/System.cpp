/*
 * Answers message boxes, runs child processes and wraps a few POSIX calls for names, paths and
 * shared libraries. A box goes to the installed handler first, then to the interactive box, and
 * last to the policy read from the environment. Process keeps a pid and a cached exit code; its
 * other operations go through running or wait, which collect the child's status once and remember
 * it. The box hooks are shared by the whole program under a mutex, while Process and SharedLibrary
 * do no locking.
 */
#include "platform/System.h"

#include "platform/Files.h"
#include "platform/detail/Hooks.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {

namespace {

// Function-local statics are built at first use, so the hooks also work when called during the
// static initialisation of another file.
std::mutex& boxMutex() {
    static std::mutex m;
    return m;
}
MessageBoxHandler& boxHandler() {
    static MessageBoxHandler h;
    return h;
}
detail::InteractiveMessageBox& interactiveBox() {
    static detail::InteractiveMessageBox box = nullptr;
    return box;
}

const char* answerName(BoxAnswer a) {
    switch (a) {
    case BoxAnswer::Ok:
        return "Ok";
    case BoxAnswer::Cancel:
        return "Cancel";
    case BoxAnswer::Abort:
        return "Abort";
    case BoxAnswer::Retry:
        return "Retry";
    case BoxAnswer::Ignore:
        return "Ignore";
    case BoxAnswer::Yes:
        return "Yes";
    case BoxAnswer::No:
        return "No";
    }
    return "?";
}

} // namespace

namespace detail {
void setInteractiveMessageBox(InteractiveMessageBox box) {
    std::lock_guard lock(boxMutex());
    interactiveBox() = box;
}
} // namespace detail

ErrorPolicy errorPolicy() {
    const char* v = std::getenv("HALBRENT_ERRORS");
    // Only the exact text "abort" selects Abort; anything else, or no variable, means Ignore.
    if (v && std::strcmp(v, "abort") == 0) return ErrorPolicy::Abort;
    return ErrorPolicy::Ignore;
}

BoxAnswer policyAnswer(BoxButtons buttons, ErrorPolicy policy) {
    const bool goOn = policy == ErrorPolicy::Ignore;
    switch (buttons) {
    case BoxButtons::Ok:
        return BoxAnswer::Ok;
    case BoxButtons::OkCancel:
        return goOn ? BoxAnswer::Ok : BoxAnswer::Cancel;
    case BoxButtons::YesNo:
        return goOn ? BoxAnswer::Yes : BoxAnswer::No;
    case BoxButtons::YesNoCancel:
        return goOn ? BoxAnswer::Yes : BoxAnswer::Cancel;
    case BoxButtons::RetryCancel:
        // Cancel under both policies: an automatic Retry could repeat the same failure endlessly.
        return BoxAnswer::Cancel;
    case BoxButtons::AbortRetryIgnore:
        return goOn ? BoxAnswer::Ignore : BoxAnswer::Abort;
    }
    // Reached only by a value outside the enumeration.
    return BoxAnswer::Ok;
}

MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler) {
    std::lock_guard lock(boxMutex());
    // The old handler is moved out before the new one goes in, so a caller can put it back later.
    MessageBoxHandler old = std::move(boxHandler());
    boxHandler() = std::move(handler);
    return old;
}

BoxAnswer messageBox(const MessageBoxRequest& request) {
    MessageBoxHandler handler;
    detail::InteractiveMessageBox box = nullptr;
    {
        // The hooks are copied under the lock and called after it is released. The mutex is not
        // recursive, so a handler that opened another box or installed a new handler would
        // otherwise deadlock.
        std::lock_guard lock(boxMutex());
        handler = boxHandler();
        box = interactiveBox();
    }
    if (handler) return handler(request);
    // The variable merely being set, whatever its value, keeps the interactive box from being
    // asked. An empty result from the box falls through to the policy.
    if (box && !std::getenv("HALBRENT_ERRORS")) {
        if (std::optional<BoxAnswer> a = box(request)) return *a;
    }
    const BoxAnswer answer = policyAnswer(request.buttons, errorPolicy());
    // The texts are written with %s, never used as a format.
    std::fprintf(stderr, "[%s] %s\n(answered %s)\n", request.caption.c_str(), request.text.c_str(),
                 answerName(answer));
    // Gets the message out even if the caller ends the program on the answer.
    std::fflush(stderr);
    return answer;
}

BoxAnswer messageBox(std::string_view text, std::string_view caption, BoxButtons buttons,
                     BoxIcon icon, int defaultButton) {
    MessageBoxRequest r;
    r.text = std::string(text);
    r.caption = std::string(caption);
    r.buttons = buttons;
    r.icon = icon;
    r.defaultButton = defaultButton;
    return messageBox(r);
}

// ------------------------------------------------------------------ processes

Process::Process() = default;

Process::~Process() {
    // Reap a child that has already ended; a running one is left alone.
    if (pid_ > 0 && !exit_) running();
}

bool Process::start(std::string_view program, const std::vector<std::string>& args) {
    // running() also collects the status of an earlier child that has ended, before its pid is
    // forgotten.
    if (pid_ > 0 && running()) return false;
    // From here on a failed start looks like one that never happened: wait gives -1 and exitCode
    // gives nullopt.
    pid_ = -1;
    exit_.reset();
    const std::string path = resolvePath(program).string();
    if (path.empty() || access(path.c_str(), X_OK) != 0) return false;
    std::vector<std::string> argStore;
    argStore.reserve(args.size() + 1);
    argStore.push_back(path);
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers are taken only once argStore is complete, as growing it could move the strings.
    // It must also outlive the spawn call.
    for (std::string& a : argStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in the child in the order they are added, so the folder changes before the
    // output file is opened.
    if (!workDir_.empty()) posix_spawn_file_actions_addchdir_np(&actions, workDir_.c_str());
    if (!outputFile_.empty()) {
        posix_spawn_file_actions_addopen(&actions, 1, outputFile_.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Error output is a duplicate of descriptor 1, so both streams share one file position and
        // do not overwrite each other. This must follow the open.
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    pid_t pid = -1;
    const int r = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself; errno is not the thing to test.
    if (r != 0) return false;
    pid_ = pid;
    return true;
}

static int decodeStatus(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // Follows the shell's convention: a child ended by SIGKILL (9) gives 137, by SIGTERM (15) 143.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// A suspended child still counts as running, since waitpid is not asked to report stops; resume
// depends on that.
bool Process::running() {
    if (pid_ <= 0 || exit_) return false;
    int status = 0;
    const pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == 0) return true;
    // The status can be collected only once, so it is kept for later calls. If waitpid fails, -1
    // is stored and the child counts as ended.
    exit_ = r == pid_ ? decodeStatus(status) : -1;
    return false;
}

std::optional<int> Process::exitCode() {
    // The poll comes first because it is what fills exit_.
    if (running()) return std::nullopt;
    return exit_;
}

// Blocks until the child ends, so a suspended child must be resumed or killed by someone else
// first.
int Process::wait() {
    if (pid_ <= 0) return -1;
    if (exit_) return *exit_;
    int status = 0;
    pid_t r;
    do {
        r = waitpid(pid_, &status, 0);
    } while (r < 0 && errno == EINTR);
    exit_ = r == pid_ ? decodeStatus(status) : -1;
    return *exit_;
}

void Process::terminate() {
    // A child not yet collected keeps its pid reserved, so after this check the signal cannot hit
    // an unrelated process that reused the number. The other signal methods rely on the same
    // check.
    if (running()) ::kill(pid_, SIGTERM);
}

void Process::kill() {
    if (running()) ::kill(pid_, SIGKILL);
}

void Process::suspend() {
    if (running()) ::kill(pid_, SIGSTOP);
}

void Process::resume() {
    if (running()) ::kill(pid_, SIGCONT);
}

// ------------------------------------------------------------------- the rest

void sleepMs(int milliseconds) {
    if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::string computerName() {
    char name[256] = {};
    // The last byte stays zero, so a name cut to fit is still terminated.
    if (gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

std::string programFolder() {
    char path[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    // readlink adds no terminator and returns only the length, hence the spare byte in the buffer.
    path[n] = '\0';
    std::string folder(path);
    const size_t slash = folder.rfind('/');
    // "/usr/bin/game" gives "/usr/bin". For "/game" the slash itself is kept, as the folder is the
    // root.
    return slash == std::string::npos ? std::string() : folder.substr(0, slash == 0 ? 1 : slash);
}

SharedLibrary::~SharedLibrary() {
    close();
}

bool SharedLibrary::open(std::string_view name) {
    close();
    error_.clear();
    const std::string n(name);
    // RTLD_NOW makes unresolved functions fail here instead of at a later call; RTLD_LOCAL keeps
    // the library's symbols from serving libraries loaded afterwards.
    handle_ = dlopen(n.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* e = dlerror();
        error_ = e ? e : "cannot load " + n;
        return false;
    }
    return true;
}

// Can be called repeatedly, as the handle is cleared. Addresses obtained from symbol() must not be
// used after this.
void SharedLibrary::close() {
    if (handle_) dlclose(handle_);
    handle_ = nullptr;
}

void* SharedLibrary::symbol(std::string_view name) const {
    if (!handle_) return nullptr;
    const std::string n(name);
    return dlsym(handle_, n.c_str());
}

} // namespace platform
