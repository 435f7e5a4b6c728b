#include "HeldDatabase.h"

#include "ExFirebirdApi.h"

#include <QFile>
#include <ibase.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <pthread.h>
#include <set>
#include <thread>
#include <vector>

using Firebird::ThrowStatusWrapper;

namespace {

// What every object of the engine shares: its count of references, and the end of
// its object on the database when the program leaves it held.
struct HeldObject
{
    explicit HeldObject(std::shared_ptr<HeldDatabase::Gate> gate) : Db(std::move(gate)) {}
    virtual ~HeldObject() = default;
    // Ends the database's object, if still held (at the engine's end); Order: cursors,
    // statements, transactions, attachments.
    virtual void End() = 0;
    virtual int Order() const = 0;

    std::shared_ptr<HeldDatabase::Gate> Db;
    // It starts at 1, for the reference held by whoever made the wrapper.
    std::atomic<int> Refs{1};
};

} // namespace

// Gate is shared by the HeldDatabase and every wrapper it made; all its changing fields are read
// and written under Mutex.
struct HeldDatabase::Gate
{
    // A weak reference to this gate, set by the constructor, so that a thread's end marker does
    // not keep the gate alive.
    std::weak_ptr<Gate> Self;
    // The real dispatcher every attachment goes through.
    Firebird::IProvider *Real = nullptr;
    // The file every attachDatabase opens, whatever name the caller passed.
    QByteArray Path;
    std::thread::id Maker;
    // The bounds of the constructing thread's stack; they stay null if the bounds could not be
    // read.
    const char *StackLow = nullptr;
    const char *StackHigh = nullptr;

    mutable std::mutex Mutex;
    std::condition_variable Changed;
    // The call the next matching method holds; Hold in the Gate resets it to None once it is
    // taken, so each arming holds one call.
    HeldCall Armed = HeldCall::None;
    bool Holding = false;
    // Released is set by LetGo and wakes the held thread; Answered is set once that thread's
    // answer has gone back.
    bool Released = false;
    bool Answered = false;
    std::thread::id Caller;  // the thread of the held call
    bool CallerEnded = false;
    int Cancels = 0;
    QStringList Borrowed;
    // The wrappers still alive, ended in order by the HeldDatabase destructor.
    std::set<HeldObject *> Objects;

    bool OnMakersStack(const void *memory) const
    {
        const auto *p = static_cast<const char *>(memory);
        // With unknown bounds both are null, so p >= nullptr && p < nullptr is false and nothing
        // is ever recorded.
        return p && p >= StackLow && p < StackHigh;
    }
    // Notes memory the call was handed on the maker's stack, from another thread.
    void Check(const char *what, const void *memory)
    {
        // Calls on the constructing thread, and memory off its stack, are not recorded.
        if (std::this_thread::get_id() == Maker || !OnMakersStack(memory))
            return;
        const std::lock_guard lock(Mutex);
        Borrowed << QString::fromLatin1(what);
    }

    // True when this call is the one to hold: it then waits until let go.
    bool Hold(HeldCall call)
    {
        std::unique_lock lock(Mutex);
        // Only the armed call waits; every other call returns at once and answers as usual.
        if (Armed != call)
            return false;
        // Disarming here means a second call of the same kind goes through without waiting.
        Armed = HeldCall::None;
        Holding = true;
        Released = false;
        Answered = false;
        Caller = std::this_thread::get_id();
        CallerEnded = false;
        // The end marker is registered before waiting, so CallerEnded can tell when this thread
        // exits after its answer.
        NoteThreadEnd();
        // The notify wakes anyone waiting for the gate's state to change, now that a call is held.
        Changed.notify_all();
        Changed.wait(lock, [this] { return Released; });
        return true;
    }
    // Tells the gate when this thread ends: what the thread keeps for itself goes after
    // all it ran.
    void NoteThreadEnd()
    {
        struct ThreadEnd
        {
            std::weak_ptr<Gate> Owner;
            ~ThreadEnd()
            {
                // The gate may already be gone when the thread ends; the lock then gives null and
                // nothing is marked.
                const std::shared_ptr<Gate> gate = Owner.lock();
                if (!gate)
                    return;
                {
                    const std::lock_guard lock(gate->Mutex);
                    // A thread that held an earlier call is skipped once a later hold has taken
                    // another Caller.
                    if (gate->Caller != std::this_thread::get_id())
                        return;
                    gate->CallerEnded = true;
                }
                gate->Changed.notify_all();
            }
        };
        // One marker per thread, destroyed when the thread exits; each hold points it at the
        // current gate.
        thread_local ThreadEnd end;
        end.Owner = Self;
    }
    // The held call's answer has gone back.
    void Answer()
    {
        {
            const std::lock_guard lock(Mutex);
            Holding = false;
            Answered = true;
        }
        // Wakes LetGo, which is waiting for Answered.
        Changed.notify_all();
    }

    void Add(HeldObject *object)
    {
        const std::lock_guard lock(Mutex);
        Objects.insert(object);
    }
    void Remove(HeldObject *object)
    {
        const std::lock_guard lock(Mutex);
        Objects.erase(object);
    }
};

namespace {

using Gate = HeldDatabase::Gate;

// Answers what the objects below do not pass on.
[[noreturn]] void Unsupported()
{
    // Each method the wrappers do not pass on throws this, so a test that reaches one fails
    // plainly.
    throw std::logic_error("HeldDatabase: a call the test's engine does not pass on");
}

template <typename Self, typename Real>
struct Held : HeldObject
{
    // Registers with the gate at once, so the destructor can end the object if the program never
    // frees it.
    Held(std::shared_ptr<Gate> gate, Real *real) : HeldObject(std::move(gate)), R(real) { Db->Add(this); }
    ~Held() override
    {
        // An object that was never ended or consumed is released on the real side.
        if (R)
            R->release();
    }

    void AddRef() { ++Refs; }
    int Release()
    {
        const int left = --Refs;
        // The last release takes the wrapper out of the gate's set before deleting it, so the
        // destructor never sees a deleted object.
        if (left == 0) {
            Db->Remove(this);
            delete static_cast<Self *>(this);
        }
        return left;
    }
    // The database's object; one already ended answers as the engine does.
    Real *Live() const
    {
        // Once R is cleared, any call throws a status naming isc_bad_trans_handle, much as the
        // engine answers a handle that has already ended.
        if (!R) {
            ExFb::Status status;
            const ISC_STATUS ended[] = {isc_arg_gds, isc_bad_trans_handle, isc_arg_end};
            throw Firebird::FbException(&status, ended);
        }
        return R;
    }
    // Ends the database's object with Call (close, free, rollback, detach), if held.
    template <typename Call>
    void EndWith(Call &&call)
    {
        if (!R)
            return;
        ExFb::Status status;
        try {
            // R is cleared only when the call succeeds; a failure is swallowed so the destructor
            // can go on to the next object.
            std::forward<Call>(call)(R, &status);
            R = nullptr;
        } catch (const Firebird::FbException &) {
        }
    }
    // A call that frees the object when it succeeds (close, free, commit, detach).
    template <typename Call>
    void Consume(Call &&call)
    {
        // If the call throws, R and the reference are both kept; on success the wrapper drops the
        // reference the API's close, free, commit or detach gives up.
        std::forward<Call>(call)();
        R = nullptr;
        Release();
    }

    Real *R;
};

class HeldCursor final : public Firebird::IResultSetImpl<HeldCursor, ThrowStatusWrapper>,
                         public Held<HeldCursor, Firebird::IResultSet>
{
public:
    using Held::Held;
    void addRef() override { AddRef(); }
    int release() override { return Release(); }
    // Order ranks wrappers for the destructor: cursors 0, statements 1, transactions 2,
    // attachments 3.
    int Order() const override { return 0; }
    void End() override
    {
        EndWith([](auto *object, ThrowStatusWrapper *status) { object->close(status); });
    }

    int fetchNext(ThrowStatusWrapper *status, void *message) override
    {
        Db->Check("fetchNext status", status);
        Db->Check("fetchNext row", message);
        // The row is fetched now, and written back with the answer.
        ExFb::Status own;
        // The row is fetched into a private buffer sized from the output metadata, before any
        // hold.
        Firebird::IMessageMetadata *meta = Live()->getMetadata(&own);
        QByteArray row(static_cast<qsizetype>(meta->getMessageLength(&own)), '\0');
        meta->release();
        const int result = Live()->fetchNext(status, row.data());
        const bool held = Db->Hold(HeldCall::Fetch);
        // The row is copied into the caller's message after the hold, held or not.
        std::memcpy(message, row.constData(), static_cast<size_t>(row.size()));
        if (held)
            Db->Answer();
        return result;
    }
    int fetchPrior(ThrowStatusWrapper *, void *) override { Unsupported(); }
    int fetchFirst(ThrowStatusWrapper *, void *) override { Unsupported(); }
    int fetchLast(ThrowStatusWrapper *, void *) override { Unsupported(); }
    int fetchAbsolute(ThrowStatusWrapper *, int, void *) override { Unsupported(); }
    int fetchRelative(ThrowStatusWrapper *, int, void *) override { Unsupported(); }
    FB_BOOLEAN isEof(ThrowStatusWrapper *status) override { return Live()->isEof(status); }
    FB_BOOLEAN isBof(ThrowStatusWrapper *status) override { return Live()->isBof(status); }
    Firebird::IMessageMetadata *getMetadata(ThrowStatusWrapper *status) override { return Live()->getMetadata(status); }
    void close(ThrowStatusWrapper *status) override
    {
        Db->Check("close status", status);
        Consume([&] { Live()->close(status); });
    }
    void setDelayedOutputFormat(ThrowStatusWrapper *status, Firebird::IMessageMetadata *format) override
    {
        Live()->setDelayedOutputFormat(status, format);
    }
};

class HeldTransaction final : public Firebird::ITransactionImpl<HeldTransaction, ThrowStatusWrapper>,
                              public Held<HeldTransaction, Firebird::ITransaction>
{
public:
    using Held::Held;
    void addRef() override { AddRef(); }
    int release() override { return Release(); }
    int Order() const override { return 2; }
    void End() override
    {
        EndWith([](auto *object, ThrowStatusWrapper *status) { object->rollback(status); });
    }

    // Each transaction the program passes in is taken as a HeldTransaction and unwrapped to its
    // real one; null stays null.
    static Firebird::ITransaction *RealOf(Firebird::ITransaction *transaction)
    {
        return transaction ? static_cast<HeldTransaction *>(transaction)->R : nullptr;
    }

    void getInfo(ThrowStatusWrapper *status, unsigned itemsLength, const unsigned char *items, unsigned bufferLength,
                 unsigned char *buffer) override
    {
        Live()->getInfo(status, itemsLength, items, bufferLength, buffer);
    }
    void prepare(ThrowStatusWrapper *, unsigned, const unsigned char *) override { Unsupported(); }
    void commit(ThrowStatusWrapper *status) override
    {
        Db->Check("commit status", status);
        Live()->commit(status);  // done on the database; only its answer waits
        R = nullptr;
        // The gate is kept in a local copy because Release may delete this wrapper, and its Db
        // with it, before Answer runs.
        const std::shared_ptr<Gate> gate = Db;
        const bool held = gate->Hold(HeldCall::Commit);
        // The reference is dropped before the answer goes back, so the wrapper is gone by the time
        // the caller learns of the commit.
        Release();  // a commit frees the transaction
        if (held)
            gate->Answer();
    }
    void commitRetaining(ThrowStatusWrapper *status) override
    {
        Db->Check("commitRetaining status", status);
        // A retaining commit keeps the transaction and is never held.
        Live()->commitRetaining(status);
    }
    void rollback(ThrowStatusWrapper *status) override
    {
        Db->Check("rollback status", status);
        Consume([&] { Live()->rollback(status); });
    }
    void rollbackRetaining(ThrowStatusWrapper *status) override
    {
        Db->Check("rollbackRetaining status", status);
        Live()->rollbackRetaining(status);
    }
    void disconnect(ThrowStatusWrapper *status) override { Consume([&] { Live()->disconnect(status); }); }
    Firebird::ITransaction *join(ThrowStatusWrapper *, Firebird::ITransaction *) override { Unsupported(); }
    Firebird::ITransaction *validate(ThrowStatusWrapper *, Firebird::IAttachment *) override { Unsupported(); }
    Firebird::ITransaction *enterDtc(ThrowStatusWrapper *) override { Unsupported(); }
};

class HeldStatement final : public Firebird::IStatementImpl<HeldStatement, ThrowStatusWrapper>,
                            public Held<HeldStatement, Firebird::IStatement>
{
public:
    using Held::Held;
    void addRef() override { AddRef(); }
    int release() override { return Release(); }
    int Order() const override { return 1; }
    void End() override
    {
        EndWith([](auto *object, ThrowStatusWrapper *status) { object->free(status); });
    }

    void getInfo(ThrowStatusWrapper *status, unsigned itemsLength, const unsigned char *items, unsigned bufferLength,
                 unsigned char *buffer) override
    {
        Live()->getInfo(status, itemsLength, items, bufferLength, buffer);
    }
    unsigned getType(ThrowStatusWrapper *status) override { return Live()->getType(status); }
    const char *getPlan(ThrowStatusWrapper *status, FB_BOOLEAN detailed) override
    {
        return Live()->getPlan(status, detailed);
    }
    ISC_UINT64 getAffectedRecords(ThrowStatusWrapper *status) override
    {
        Db->Check("getAffectedRecords status", status);
        return Live()->getAffectedRecords(status);
    }
    Firebird::IMessageMetadata *getInputMetadata(ThrowStatusWrapper *status) override
    {
        return Live()->getInputMetadata(status);
    }
    Firebird::IMessageMetadata *getOutputMetadata(ThrowStatusWrapper *status) override
    {
        return Live()->getOutputMetadata(status);
    }
    Firebird::ITransaction *execute(ThrowStatusWrapper *status, Firebird::ITransaction *transaction,
                                    Firebird::IMessageMetadata *inMetadata, void *inBuffer,
                                    Firebird::IMessageMetadata *outMetadata, void *outBuffer) override
    {
        Db->Check("execute status", status);
        Db->Check("execute input", inBuffer);
        Db->Check("execute output", outBuffer);
        // The statement runs on the real transaction, but the caller gets back the same wrapper it
        // passed in.
        Firebird::ITransaction *real = HeldTransaction::RealOf(transaction);
        Firebird::ITransaction *after = Live()->execute(status, real, inMetadata, inBuffer, outMetadata, outBuffer);
        if (after != real)
            Unsupported();  // a statement that starts or ends a transaction
        const std::shared_ptr<Gate> gate = Db;
        if (gate->Hold(HeldCall::Execute))
            gate->Answer();
        return transaction;
    }
    Firebird::IResultSet *openCursor(ThrowStatusWrapper *status, Firebird::ITransaction *transaction,
                                     Firebird::IMessageMetadata *inMetadata, void *inBuffer,
                                     Firebird::IMessageMetadata *outMetadata, unsigned flags) override
    {
        Db->Check("openCursor status", status);
        Db->Check("openCursor input", inBuffer);
        Firebird::IResultSet *cursor =
            Live()->openCursor(status, HeldTransaction::RealOf(transaction), inMetadata, inBuffer, outMetadata, flags);
        return new HeldCursor(Db, cursor);
    }
    void setCursorName(ThrowStatusWrapper *status, const char *name) override { Live()->setCursorName(status, name); }
    void free(ThrowStatusWrapper *status) override
    {
        Db->Check("free status", status);
        Consume([&] { Live()->free(status); });
    }
    unsigned getFlags(ThrowStatusWrapper *status) override { return Live()->getFlags(status); }
};

class HeldAttachmentOf final : public Firebird::IAttachmentImpl<HeldAttachmentOf, ThrowStatusWrapper>,
                               public Held<HeldAttachmentOf, Firebird::IAttachment>
{
public:
    using Held::Held;
    void addRef() override { AddRef(); }
    int release() override { return Release(); }
    int Order() const override { return 3; }
    void End() override
    {
        EndWith([](auto *object, ThrowStatusWrapper *status) { object->detach(status); });
    }

    void getInfo(ThrowStatusWrapper *status, unsigned itemsLength, const unsigned char *items, unsigned bufferLength,
                 unsigned char *buffer) override
    {
        Db->Check("getInfo status", status);
        Db->Check("getInfo buffer", buffer);
        // Asked now; the answer is written back when it comes.
        QByteArray answer(static_cast<qsizetype>(bufferLength), '\0');
        Live()->getInfo(status, itemsLength, items, bufferLength, reinterpret_cast<unsigned char *>(answer.data()));
        const bool held = Db->Hold(HeldCall::AttachmentInfo);
        // Into a frame that has returned the answer is not written: it would break
        // the test's own stack.
        if (!held || !Db->OnMakersStack(buffer))
            std::memcpy(buffer, answer.constData(), bufferLength);
        if (held)
            Db->Answer();
    }
    Firebird::ITransaction *startTransaction(ThrowStatusWrapper *status, unsigned tpbLength,
                                             const unsigned char *tpb) override
    {
        Db->Check("startTransaction status", status);
        Db->Check("startTransaction parameters", tpb);
        // The real transaction is started first; only returning the wrapper may be held.
        auto *transaction = new HeldTransaction(Db, Live()->startTransaction(status, tpbLength, tpb));
        if (Db->Hold(HeldCall::StartTransaction))
            Db->Answer();
        return transaction;
    }
    Firebird::ITransaction *reconnectTransaction(ThrowStatusWrapper *, unsigned, const unsigned char *) override
    {
        Unsupported();
    }
    Firebird::IRequest *compileRequest(ThrowStatusWrapper *, unsigned, const unsigned char *) override
    {
        Unsupported();
    }
    void transactRequest(ThrowStatusWrapper *, Firebird::ITransaction *, unsigned, const unsigned char *, unsigned,
                         const unsigned char *, unsigned, unsigned char *) override
    {
        Unsupported();
    }
    Firebird::IBlob *createBlob(ThrowStatusWrapper *status, Firebird::ITransaction *transaction, ISC_QUAD *id,
                                unsigned bpbLength, const unsigned char *bpb) override
    {
        Db->Check("createBlob id", id);
        // Blobs are not wrapped: the real blob goes back to the caller, and only the transaction
        // is unwrapped.
        return Live()->createBlob(status, HeldTransaction::RealOf(transaction), id, bpbLength, bpb);
    }
    Firebird::IBlob *openBlob(ThrowStatusWrapper *status, Firebird::ITransaction *transaction, ISC_QUAD *id,
                              unsigned bpbLength, const unsigned char *bpb) override
    {
        Db->Check("openBlob id", id);
        return Live()->openBlob(status, HeldTransaction::RealOf(transaction), id, bpbLength, bpb);
    }
    int getSlice(ThrowStatusWrapper *, Firebird::ITransaction *, ISC_QUAD *, unsigned, const unsigned char *, unsigned,
                 const unsigned char *, int, unsigned char *) override
    {
        Unsupported();
    }
    void putSlice(ThrowStatusWrapper *, Firebird::ITransaction *, ISC_QUAD *, unsigned, const unsigned char *, unsigned,
                  const unsigned char *, int, unsigned char *) override
    {
        Unsupported();
    }
    void executeDyn(ThrowStatusWrapper *, Firebird::ITransaction *, unsigned, const unsigned char *) override
    {
        Unsupported();
    }
    Firebird::IStatement *prepare(ThrowStatusWrapper *status, Firebird::ITransaction *transaction, unsigned length,
                                  const char *text, unsigned dialect, unsigned flags) override
    {
        Db->Check("prepare status", status);
        Db->Check("prepare text", text);
        // Each prepared statement is wrapped, so its execute and openCursor calls can be held.
        return new HeldStatement(
            Db, Live()->prepare(status, HeldTransaction::RealOf(transaction), length, text, dialect, flags));
    }
    Firebird::ITransaction *execute(ThrowStatusWrapper *, Firebird::ITransaction *, unsigned, const char *, unsigned,
                                    Firebird::IMessageMetadata *, void *, Firebird::IMessageMetadata *, void *) override
    {
        Unsupported();
    }
    Firebird::IResultSet *openCursor(ThrowStatusWrapper *, Firebird::ITransaction *, unsigned, const char *, unsigned,
                                     Firebird::IMessageMetadata *, void *, Firebird::IMessageMetadata *, const char *,
                                     unsigned) override
    {
        Unsupported();
    }
    Firebird::IEvents *queEvents(ThrowStatusWrapper *, Firebird::IEventCallback *, unsigned,
                                 const unsigned char *) override
    {
        Unsupported();
    }
    void cancelOperation(ThrowStatusWrapper *, int) override
    {
        // Only counts the request, which a test reads through HeldDatabase::Cancels.
        const std::lock_guard lock(Db->Mutex);
        ++Db->Cancels;  // ends nothing: the held call goes on
    }
    void ping(ThrowStatusWrapper *status) override { Live()->ping(status); }
    void detach(ThrowStatusWrapper *status) override
    {
        Db->Check("detach status", status);
        Consume([&] { Live()->detach(status); });
    }
    void dropDatabase(ThrowStatusWrapper *) override { Unsupported(); }
};

class HeldProviderOf final : public Firebird::IProviderImpl<HeldProviderOf, ThrowStatusWrapper>
{
public:
    explicit HeldProviderOf(std::shared_ptr<Gate> gate) : m_gate(std::move(gate)) {}

    Firebird::IAttachment *attachDatabase(ThrowStatusWrapper *status, const char *name, unsigned length,
                                          const unsigned char *dpb) override
    {
        m_gate->Check("attachDatabase status", status);
        m_gate->Check("attachDatabase name", name);
        m_gate->Check("attachDatabase parameters", dpb);
        // The name the program passed is checked but not used; the attachment always opens the
        // gate's Path.
        Firebird::IAttachment *real = m_gate->Real->attachDatabase(status, m_gate->Path.constData(), length, dpb);
        return new HeldAttachmentOf(m_gate, real);
    }
    Firebird::IAttachment *createDatabase(ThrowStatusWrapper *, const char *, unsigned, const unsigned char *) override
    {
        Unsupported();
    }
    Firebird::IService *attachServiceManager(ThrowStatusWrapper *, const char *, unsigned,
                                             const unsigned char *) override
    {
        Unsupported();
    }
    // The provider is owned by HeldDatabase, so shutdown, owner and reference counting do nothing
    // here, and release always answers 1.
    void shutdown(ThrowStatusWrapper *, unsigned, const int) override {}
    void setDbCryptCallback(ThrowStatusWrapper *, Firebird::ICryptKeyCallback *) override {}
    void setOwner(Firebird::IReferenceCounted *) override {}
    Firebird::IReferenceCounted *getOwner() override { return nullptr; }
    void addRef() override {}
    int release() override { return 1; }

private:
    std::shared_ptr<Gate> m_gate;
};

} // namespace

HeldDatabase::HeldDatabase(const QString &path) : m_gate(std::make_shared<Gate>())
{
    // Self must be set before any hold, since NoteThreadEnd hands it to the thread's end marker.
    m_gate->Self = m_gate;
    m_gate->Real = ExFb::Master()->getDispatcher();
    m_gate->Path = QFile::encodeName(path);
    m_gate->Maker = std::this_thread::get_id();
    pthread_attr_t attributes;
    // On failure the stack bounds stay null, and Check then records nothing.
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
        void *low = nullptr;
        size_t size = 0;
        pthread_attr_getstack(&attributes, &low, &size);
        pthread_attr_destroy(&attributes);
        m_gate->StackLow = static_cast<const char *>(low);
        m_gate->StackHigh = m_gate->StackLow + size;
    }
    // Made once: the binding may keep the provider it was given.
    static HeldProviderOf *provider = nullptr;
    // Each new HeldDatabase deletes the provider made by the one before it and installs its own.
    delete provider;
    provider = new HeldProviderOf(m_gate);
    ExFb::SetProvider(provider);
}

HeldDatabase::~HeldDatabase()
{
    // The provider is taken away first, so no new attachment comes through while the objects are
    // ended.
    ExFb::SetProvider(nullptr);
    // A call still held is released and given up to 10 seconds to answer before its objects are
    // ended.
    LetGo(std::chrono::seconds(10));
    // What the program left held: ended on the database, cursors first and
    // attachments last.
    // Under the lock: an object whose last reference goes meanwhile is freed after.
    const std::lock_guard lock(m_gate->Mutex);
    std::vector<HeldObject *> left(m_gate->Objects.begin(), m_gate->Objects.end());
    // stable_sort keeps set order within a rank; ranks go from cursors (0) to attachments (3).
    std::stable_sort(left.begin(), left.end(), [](HeldObject *a, HeldObject *b) { return a->Order() < b->Order(); });
    for (HeldObject *object : left)
        object->End();
}

void HeldDatabase::Hold(HeldCall call)
{
    const std::lock_guard lock(m_gate->Mutex);
    // This only arms: the next matching call on any thread holds. A second Hold before that
    // replaces the armed call.
    m_gate->Armed = call;
}

bool HeldDatabase::LetGo(std::chrono::milliseconds wait)
{
    std::unique_lock lock(m_gate->Mutex);
    m_gate->Armed = HeldCall::None;
    // With nothing held this returns whether the last hold was answered: false if no call was ever
    // held, true after one that returned.
    if (!m_gate->Holding)
        return m_gate->Answered;
    m_gate->Released = true;
    m_gate->Changed.notify_all();
    // Returns false if the held call has not answered within wait.
    return m_gate->Changed.wait_for(lock, wait, [this] { return m_gate->Answered; });
}

bool HeldDatabase::Holding() const
{
    const std::lock_guard lock(m_gate->Mutex);
    return m_gate->Holding;
}

bool HeldDatabase::CallerEnded(std::chrono::milliseconds wait) const
{
    std::unique_lock lock(m_gate->Mutex);
    // Waits up to wait for the thread of the last held call to exit; returns false on timeout.
    return m_gate->Changed.wait_for(lock, wait, [this] { return m_gate->CallerEnded; });
}

int HeldDatabase::Cancels() const
{
    const std::lock_guard lock(m_gate->Mutex);
    return m_gate->Cancels;
}

QStringList HeldDatabase::Borrowed() const
{
    const std::lock_guard lock(m_gate->Mutex);
    return m_gate->Borrowed;
}
