// System services: message boxes, child processes, sleeping, the computer's
// name and shared libraries loaded by name.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// ---------------------------------------------------------------- message boxes

enum class BoxButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class BoxIcon { None, Error, Warning, Information, Question };
enum class BoxAnswer { Ok, Cancel, Abort, Retry, Ignore, Yes, No };

struct MessageBoxRequest {
    std::string text;
    std::string caption;
    BoxButtons buttons = BoxButtons::Ok;
    BoxIcon icon = BoxIcon::None;
    int defaultButton = 0; // index of the button that Enter picks (0 = first)
};

// Shows a modal box and waits for the answer. With a window open (and
// HALBRENT_ERRORS not set) the user answers; otherwise the headless policy
// answers and the caption and text go to stderr:
//   HALBRENT_ERRORS=ignore (the default): the answer that goes on: Ignore,
//     Ok or Yes (Cancel for Retry/Cancel, so nothing retries forever);
//   HALBRENT_ERRORS=abort: the answer that stops: Abort, Cancel or No (Ok
//     for an Ok-only box). The caller ends the program on Abort.
// A handler installed with setMessageBoxHandler answers instead of both.
BoxAnswer messageBox(const MessageBoxRequest& request);
BoxAnswer messageBox(std::string_view text, std::string_view caption,
                     BoxButtons buttons = BoxButtons::Ok, BoxIcon icon = BoxIcon::None,
                     int defaultButton = 0);

using MessageBoxHandler = std::function<BoxAnswer(const MessageBoxRequest&)>;
// Installs a handler that answers every box (tests record the boxes with
// it) and returns the previous one; an empty handler restores the normal
// behaviour.
MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler);

enum class ErrorPolicy { Ignore, Abort };
// The headless policy from HALBRENT_ERRORS (read at every call).
ErrorPolicy errorPolicy();
// What the headless policy answers for a box with these buttons.
BoxAnswer policyAnswer(BoxButtons buttons, ErrorPolicy policy);

// ------------------------------------------------------------------ processes

// A child process started without a shell. The program is a game path
// (resolved like every other game path); arguments are passed unchanged.
class Process {
public:
    Process();
    ~Process(); // neither waits for nor ends a running child
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // False when the program cannot be started (missing, not executable).
    bool start(std::string_view program, const std::vector<std::string>& args = {});
    // Polls without waiting: true while the child runs.
    bool running();
    // The exit code once the child has ended (128 + signal when killed);
    // nullopt while it runs or when it never started.
    std::optional<int> exitCode();
    // Waits for the end; the exit code, or -1 when nothing was started.
    int wait();
    // Asks a running child to end (SIGTERM).
    void terminate();
    // Ends a running child at once (SIGKILL), as a crash would.
    void kill();
    // Stops a running child where it stands (SIGSTOP), as a machine too busy
    // to answer would, and lets it go on (SIGCONT).
    void suspend();
    void resume();
    // For the next start: the child's working folder (a real path; empty:
    // this process's), and a file (real path) that takes its standard output
    // and error (empty: this process's).
    void setWorkingDirectory(std::string folder) { workDir_ = std::move(folder); }
    void setOutputFile(std::string file) { outputFile_ = std::move(file); }

private:
    std::string workDir_;
    std::string outputFile_;
    int pid_ = -1;
    std::optional<int> exit_;
};

// ------------------------------------------------------------------- the rest

void sleepMs(int milliseconds);

// The computer's network name ("" when unknown).
std::string computerName();

// The folder of the running program's file ("" when unknown).
std::string programFolder();

// A shared library loaded by name ("libbz2.so.1.0") and its symbols.
class SharedLibrary {
public:
    SharedLibrary() = default;
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Loads the library; closes one that was open first. False on failure
    // (error() tells why).
    bool open(std::string_view name);
    void close();
    bool isOpen() const { return handle_ != nullptr; }
    // The address of an exported symbol, null when absent or not open.
    void* symbol(std::string_view name) const;
    const std::string& error() const { return error_; }

private:
    void* handle_ = nullptr;
    std::string error_;
};

} // namespace platform
