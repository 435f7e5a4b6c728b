#pragma once

#include <firebird/Interface.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

// An attachment of the test's own, for what the connection does around its calls: it
// answers at once, except a ping held until the test lets it go (the abort does not
// end it) and, when asked, a detach that waits for the abort after letting go of its
// reference. It is never freed while the test runs, so a use after its last reference
// went is seen and recorded instead of crashing.
class HeldAttachment : public Firebird::IAttachmentImpl<HeldAttachment, Firebird::ThrowStatusWrapper>
{
public:
    std::atomic<int> Refs{1};
    std::atomic<int> Cancels{0}, Pings{0}, Detaches{0};
    std::atomic<bool> UsedAfterRelease{false};
    std::atomic<bool> PingEnded{false};
    bool HoldPing = false;
    bool HoldDetach = false;

    bool Released() const { return Refs.load() <= 0; }
    // Lets a held ping go.
    void LetGo();

    void addRef() override { ++Refs; }
    int release() override { return --Refs; }

    void getInfo(Firebird::ThrowStatusWrapper *, unsigned, const unsigned char *, unsigned length,
                 unsigned char *buffer) override;
    void cancelOperation(Firebird::ThrowStatusWrapper *, int) override;
    void ping(Firebird::ThrowStatusWrapper *) override;
    void detach(Firebird::ThrowStatusWrapper *) override;

    // Nothing else is asked of it.
    Firebird::ITransaction *startTransaction(Firebird::ThrowStatusWrapper *, unsigned, const unsigned char *) override
    {
        return Unused<Firebird::ITransaction>();
    }
    Firebird::ITransaction *reconnectTransaction(Firebird::ThrowStatusWrapper *, unsigned, const unsigned char *) override
    {
        return Unused<Firebird::ITransaction>();
    }
    Firebird::IRequest *compileRequest(Firebird::ThrowStatusWrapper *, unsigned, const unsigned char *) override
    {
        return Unused<Firebird::IRequest>();
    }
    void transactRequest(Firebird::ThrowStatusWrapper *, Firebird::ITransaction *, unsigned, const unsigned char *,
                         unsigned, const unsigned char *, unsigned, unsigned char *) override
    {
        Unused<void>();
    }
    Firebird::IBlob *createBlob(Firebird::ThrowStatusWrapper *, Firebird::ITransaction *, ISC_QUAD *, unsigned,
                                const unsigned char *) override
    {
        return Unused<Firebird::IBlob>();
    }
    Firebird::IBlob *openBlob(Firebird::ThrowStatusWrapper *, Firebird::ITransaction *, ISC_QUAD *, unsigned,
                              const unsigned char *) override
    {
        return Unused<Firebird::IBlob>();
    }
    int getSlice(Firebird::ThrowStatusWrapper *, Firebird::ITransaction *, ISC_QUAD *, unsigned, const unsigned char *,
                 unsigned, const unsigned char *, int, unsigned char *) override
    {
        Unused<void>();
        return 0;
    }
    void putSlice(Firebird::ThrowStatusWrapper *, Firebird::ITransaction *, ISC_QUAD *, unsigned, const unsigned char *,
                  unsigned, const unsigned char *, int, unsigned char *) override
    {
        Unused<void>();
    }
    void executeDyn(Firebird::ThrowStatusWrapper *, Firebird::ITransaction *, unsigned, const unsigned char *) override
    {
        Unused<void>();
    }
    Firebird::IStatement *prepare(Firebird::ThrowStatusWrapper *, Firebird::ITransaction *, unsigned, const char *,
                                  unsigned, unsigned) override
    {
        return Unused<Firebird::IStatement>();
    }
    Firebird::ITransaction *execute(Firebird::ThrowStatusWrapper *, Firebird::ITransaction *, unsigned, const char *,
                                    unsigned, Firebird::IMessageMetadata *, void *, Firebird::IMessageMetadata *,
                                    void *) override
    {
        return Unused<Firebird::ITransaction>();
    }
    Firebird::IResultSet *openCursor(Firebird::ThrowStatusWrapper *, Firebird::ITransaction *, unsigned, const char *,
                                     unsigned, Firebird::IMessageMetadata *, void *, Firebird::IMessageMetadata *,
                                     const char *, unsigned) override
    {
        return Unused<Firebird::IResultSet>();
    }
    Firebird::IEvents *queEvents(Firebird::ThrowStatusWrapper *, Firebird::IEventCallback *, unsigned,
                                 const unsigned char *) override
    {
        return Unused<Firebird::IEvents>();
    }
    void dropDatabase(Firebird::ThrowStatusWrapper *) override { Unused<void>(); }

private:
    void Used();
    template <typename T>
    T *Unused()
    {
        Used();
        ++m_unexpected;
        return nullptr;
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_letGo = false;
    std::atomic<int> m_unexpected{0};
};

// A provider whose attachments are the test's, given in the order queued; set as the
// binding's provider for its lifetime.
class HeldProvider : public Firebird::IProviderImpl<HeldProvider, Firebird::ThrowStatusWrapper>
{
public:
    HeldProvider();
    ~HeldProvider();
    HeldProvider(const HeldProvider &) = delete;
    HeldProvider &operator=(const HeldProvider &) = delete;

    // The attachment the next attachDatabase gives (the test keeps owning it).
    void Queue(HeldAttachment &attachment);

    Firebird::IAttachment *attachDatabase(Firebird::ThrowStatusWrapper *, const char *, unsigned,
                                          const unsigned char *) override;
    Firebird::IAttachment *createDatabase(Firebird::ThrowStatusWrapper *, const char *, unsigned,
                                          const unsigned char *) override
    {
        return nullptr;
    }
    Firebird::IService *attachServiceManager(Firebird::ThrowStatusWrapper *, const char *, unsigned,
                                             const unsigned char *) override
    {
        return nullptr;
    }
    void shutdown(Firebird::ThrowStatusWrapper *, unsigned, const int) override {}
    void setDbCryptCallback(Firebird::ThrowStatusWrapper *, Firebird::ICryptKeyCallback *) override {}
    void setOwner(Firebird::IReferenceCounted *) override {}
    Firebird::IReferenceCounted *getOwner() override { return nullptr; }
    void addRef() override {}
    int release() override { return 1; }

private:
    std::mutex m_mutex;
    std::deque<HeldAttachment *> m_next;
};
