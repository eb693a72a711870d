// Addressable lobby objects: every lobby message names its receiver by an
// identity {a, b}, looked up in one process-wide table.
#pragma once

#include <cstdint>

struct MNId {
    int32_t a = 0;
    int32_t b = 0;
    bool operator==(const MNId&) const = default;
    bool isNull() const { return a == 0 && b == 0; }
};

// Identities of the lobby: the client object on a client, and the type part
// of the server's link object for one client ({3334, N}).
inline constexpr MNId kLobbyClientId{3333, 666};
inline constexpr int32_t kLobbyLinkType = 3334;
inline constexpr uint32_t kIdentityBuckets = 8191;

class CMNIdentity {
public:
    CMNIdentity() = default;
    virtual ~CMNIdentity();
    CMNIdentity(const CMNIdentity&) = delete;
    CMNIdentity& operator=(const CMNIdentity&) = delete;

    // Registers the object under `id`, moving it off an earlier identity.
    virtual bool SetIdentity(MNId id);
    virtual bool SetIdentityParts(int32_t a, int32_t b) { return SetIdentity({a, b}); }
    virtual bool AssignNewIdentity();
    // Takes the object out of the table; true when an entry was removed.
    virtual bool Unregister();

    MNId identity() const { return m_Id; }

private:
    bool unregisterEntry();
    MNId m_Id;
};

// Bucket of an identity in the table.
uint32_t IdentityBucket(MNId id);
// Sets the identity base and puts a new empty table in place of the old one.
void InitIdentityTable(MNId base);
MNId NextIdentity();
// The object registered last under `id`, or null.
CMNIdentity* FindByIdentity(MNId id);
// Number of entries in the table.
int IdentityCount();
