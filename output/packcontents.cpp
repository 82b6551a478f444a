#include "output/packcontents.h"

#include "layout/packlayout.h"
#include "output/files.h"
#include "output/identity.h"
#include "releases/overlays.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QWaitCondition>

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include <cerrno>

#ifdef Q_OS_WIN
#include <io.h>
#include <thread>
#else
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace generate {

namespace {

// A function file larger than this is read, converted and deflated in pieces
// of about this size, each deflated with the end of the one before as its
// dictionary, so that the pieces deflate about as well as the file whole.
constexpr qint64 kPiece = 512 * 1024;
// How much of the piece before is converted again for that dictionary: its
// lines from here on, at least the 32 KiB deflate looks back.
constexpr int kTail = 48 * 1024;
// Bytes of the pack read and not yet taken back: what memory follows.
constexpr qint64 kInFlight = 4 << 20;
// Fewer files than this, and fewer bytes, are read on the generation's own thread.
constexpr int kFilesForThreads = 256;
constexpr qint64 kBytesForThreads = 4 << 20;
// Work handed to a thread at once.
constexpr size_t kBatchSize = 32;
constexpr qint64 kBatchBytes = 256 * 1024;

quint32 crcOf(const QByteArray &bytes)
{
    return quint32(crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef *>(bytes.constData()), uInt(bytes.size())));
}

// As many workers as the machine runs threads at once, up to 8: past that
// this thread's share of the work bounds the time, and each worker holds a
// deflate stream and a heap of its own. None where the address space is
// limited, since every thread reserves some of it for its stack and its heap,
// and the work must fit where it fitted alone.
int workerThreads()
{
#ifndef Q_OS_WIN
    struct rlimit limit;
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        return 0;
#endif
    return std::min(8, std::max(1, QThread::idealThreadCount()));
}

// Work run on worker threads; what each gives back is taken on this thread
// in the order the work was given, once enough is in flight. Where no thread
// can be started (the address space is short), the work runs here.
class Pipeline {
public:
    Pipeline() : m_threads(workerThreads()) {}
    // Before the first work: none for work too small to be worth a thread's wake-up.
    void runHere() { m_threads = 0; }
    ~Pipeline()
    {
        {
            const QMutexLocker locker(&m_mutex);
            m_stopping = true;
            m_queue.clear();
            m_queued.wakeAll();
        }
        m_workers.clear();
    }
    Pipeline(const Pipeline &) = delete;
    Pipeline &operator=(const Pipeline &) = delete;

    template <typename R>
    Status run(qint64 bytes, std::function<R()> work, std::function<Status(R &)> done)
    {
        auto slot = std::make_shared<Slot>();
        auto result = std::make_shared<std::optional<R>>();
        slot->bytes = bytes;
        slot->work = [result, work = std::move(work)] { *result = work(); };
        slot->finish = [result, done = std::move(done)] { return done(**result); };
        m_slots.push_back(slot);
        m_bytes += bytes;
        // Small work goes in batches: a thread woken per file costs more
        // than the file.
        m_batch.push_back(std::move(slot));
        m_batchBytes += bytes;
        if (m_batch.size() >= kBatchSize || m_batchBytes >= kBatchBytes)
            dispatch();
        while (m_slots.size() > kBatchSize * size_t(m_threads + 2) || (m_bytes > kInFlight && m_slots.size() > 1)) {
            if (const Status s = takeFront(); !s)
                return s;
        }
        return success();
    }

    Status drain()
    {
        while (!m_slots.empty()) {
            if (const Status s = takeFront(); !s)
                return s;
        }
        return success();
    }

private:
    struct Slot {
        qint64 bytes = 0;
        bool ready = false;
        bool failed = false;
        std::function<void()> work;
        std::function<Status()> finish;
    };

    // Whether a worker is there to take the work: one more is started while
    // there are fewer than the machine's threads.
    bool startWorker()
    {
        if (int(m_workers.size()) < m_threads && !m_cannotStart) {
            auto worker = std::make_unique<Worker>();
            if (worker->start(this))
                m_workers.push_back(std::move(worker));
            else
                m_cannotStart = true;
        }
        return !m_workers.empty();
    }

    // A bare thread: no event loop, and a small stack, since the address
    // space is not always plenty; one the system refuses is no failure.
    class Worker {
    public:
        bool start(Pipeline *pipeline)
        {
#ifdef Q_OS_WIN
            try {
                m_thread = std::thread([pipeline] { pipeline->serve(); });
                return true;
            } catch (const std::exception &) {
                return false;
            }
#else
            pthread_attr_t attributes;
            if (pthread_attr_init(&attributes) != 0)
                return false;
            pthread_attr_setstacksize(&attributes, 1 << 20);
            m_started = pthread_create(&m_thread, &attributes, &Worker::serve, pipeline) == 0;
            pthread_attr_destroy(&attributes);
            return m_started;
#endif
        }
        ~Worker()
        {
#ifdef Q_OS_WIN
            if (m_thread.joinable())
                m_thread.join();
#else
            if (m_started)
                pthread_join(m_thread, nullptr);
#endif
        }

    private:
#ifdef Q_OS_WIN
        std::thread m_thread;
#else
        static void *serve(void *pipeline)
        {
            static_cast<Pipeline *>(pipeline)->serve();
            return nullptr;
        }
        pthread_t m_thread{};
        bool m_started = false;
#endif
    };

    using Batch = std::vector<std::shared_ptr<Slot>>;

    void dispatch()
    {
        if (m_batch.empty())
            return;
        Batch batch;
        batch.swap(m_batch);
        m_batchBytes = 0;
        if (startWorker()) {
            const QMutexLocker locker(&m_mutex);
            m_queue.push_back(std::move(batch));
            m_queued.wakeOne();
        } else {
            runBatch(batch);
        }
    }

    void serve()
    {
        for (;;) {
            Batch batch;
            {
                QMutexLocker locker(&m_mutex);
                while (m_queue.empty() && !m_stopping)
                    m_queued.wait(&m_mutex);
                if (m_stopping)
                    return;
                batch = std::move(m_queue.front());
                m_queue.pop_front();
            }
            runBatch(batch);
        }
    }

    void runBatch(const Batch &batch)
    {
        for (const std::shared_ptr<Slot> &slot : batch) {
            try {
                slot->work();
            } catch (const std::bad_alloc &) {
                slot->failed = true;
            }
        }
        const QMutexLocker locker(&m_mutex);
        for (const std::shared_ptr<Slot> &slot : batch)
            slot->ready = true;
        m_ready.wakeAll();
    }

    Status takeFront()
    {
        const std::shared_ptr<Slot> slot = m_slots.front();
        if (std::find(m_batch.cbegin(), m_batch.cend(), slot) != m_batch.cend())
            dispatch();
        {
            QMutexLocker locker(&m_mutex);
            while (!slot->ready)
                m_ready.wait(&m_mutex);
        }
        m_slots.pop_front();
        m_bytes -= slot->bytes;
        if (slot->failed)
            return outOfMemory();
        return slot->finish();
    }

    int m_threads;
    QMutex m_mutex;
    QWaitCondition m_queued;
    QWaitCondition m_ready;
    std::deque<Batch> m_queue;
    Batch m_batch;
    qint64 m_batchBytes = 0;
    std::deque<std::shared_ptr<Slot>> m_slots;
    std::vector<std::unique_ptr<Worker>> m_workers;
    qint64 m_bytes = 0;
    bool m_stopping = false;
    bool m_cannotStart = false;
};

// Line breaks as the game counts them: "\n", "\r\n" and a lone "\r".
int lineBreaks(const QByteArray &bytes)
{
    int count = 0;
    const char *const end = bytes.constData() + bytes.size();
    for (const char *at = bytes.constData(); at < end; ++at) {
        if (*at == '\n' || (*at == '\r' && (at + 1 == end || at[1] != '\n')))
            ++count;
    }
    return count;
}

// The lines of a piece from the first that begins in its last kTail bytes.
QByteArray tailOf(const QByteArray &piece, bool *fromStart)
{
    *fromStart = piece.size() <= kTail;
    if (*fromStart)
        return piece;
    const int cut = piece.indexOf('\n', piece.size() - kTail);
    return cut < 0 ? QByteArray() : piece.mid(cut + 1);
}

QString quoted(const QString &path)
{
    return QLatin1Char('"') + QDir::toNativeSeparators(path) + QLatin1Char('"');
}

Error changedWhileRead(const QString &path)
{
    return Error{
        QCoreApplication::translate("Generation", "无法打包文件 %1：它在打包期间被改动了；请在它不再改动时重新生成")
            .arg(quoted(path)),
        ErrorKind::Busy};
}

// What the first reading of a function file gave: the modifier names are
// read from it, and the second reading must give the same.
struct Named {
    qint64 size = 0;
    quint32 crc = 0;
    bool text = true;   // UTF-8 throughout, so translated
    bool read = false;  // a function file, read for its names
};

// One piece of a function file, once read for its modifier names.
struct NamesPiece {
    Result<QByteArray> named = QByteArray();
    QByteArray translatedNamed;
    qint64 size = 0;
    quint32 crc = 0;
    qint64 translatedSize = 0;
    quint32 translatedCrc = 0;
    bool text = true;
};

// A whole file, its copies made and each distinct content deflated.
struct WholeFile {
    struct Content {
        QByteArray bytes;
        quint32 crc = 0;
        QByteArray compressed;
    };
    using Copies = QVector<QVector<QPair<QString, int>>>;  // per overlay: its path, its content
    QByteArray bytes;                                      // contents[0]'s
    std::vector<Content> contents;
    Copies copies;
    Copies twinCopies;  // of the tick's twin
    bool twin = false;
};

// One piece of a function file converted for every overlay: index 0 is the
// base, as packed, then each overlay's range in order.
struct ConvertedPiece {
    QByteArray base;
    std::vector<qint64> sizes;
    std::vector<quint32> crcs;
    std::vector<bool> changed;           // from the range before
    std::vector<QByteArray> bytes;       // of a file that is one piece, for the contents to know it
    std::vector<QByteArray> compressed;  // empty where the range before's deflated piece serves
    // Of a file that is one piece: which copies the overlays hold.
    std::optional<QVector<QVector<int>>> kept;
};

class Packer {
public:
    Packer(const QString &packFolder, const PackTextTranslation &translate, DeflatedContents &contents,
           PackContents &out)
        : m_packFolder(packFolder), m_prefix(QDir::cleanPath(packFolder) + QLatin1Char('/')), m_translate(translate),
          m_contents(contents), m_out(out), m_ranges(releases::overlayRanges()),
          m_twin(releases::functionPath(QLatin1String(layout::kTwinFile)))
    {
    }

    Status run(const QString &packFolder, const QStringList &skipped, const OwnFiles &own);

private:
    Error inPack(const Error &error) const
    {
        // The rules name a file by its path below the pack; the user needs all of it.
        return Error{QDir::toNativeSeparators(m_packFolder + QLatin1Char('/')) + error.message, error.kind};
    }
    // A file found where its name says, below the pack, holds no path of its
    // own: a pack of many files holds their names alone.
    QString pathOf(const FoundFile &file) const { return file.path.isNull() ? m_prefix + file.name : file.path; }
    bool translates(const QString &name) const { return m_translate && name.endsWith(QLatin1String(".mcfunction")); }

    // Work on a small file whole: on a worker, or here where the worker
    // could not read it (`whole` gives nothing then).
    template <typename R>
    Status runWhole(qint64 size, const std::function<std::optional<R>(bool onWorker)> &whole,
                    const std::function<Status(R &)> &take)
    {
        return m_pipeline.run<std::optional<R>>(
            size, [whole] { return whole(true); },
            [take, whole](std::optional<R> &made) {
                if (!made)
                    made = whole(false);
                return take(*made);
            });
    }
    Status readNames(const FoundFile &file, int rank);
    Status pack(const FoundFile &file, const QByteArray &utf8Name, int rank);
    Status packWhole(const FoundFile &file, const QByteArray &utf8Name, int rank);
    Status packPieces(const FoundFile &file, const QByteArray &utf8Name, int rank);
    void keep(int rank, int range, const QString &source, int content)
    {
        m_copied[size_t(range)].push_back({rank, PackContents::Copy{source, range, content}});
    }
    std::optional<Result<WholeFile>> whole(const FoundFile &file, qint64 size, bool onWorker) const;
    Result<ConvertedPiece> converted(const QString &name, const QByteArray &raw, bool translate, int firstLine,
                                     bool fileStart, bool last, const QByteArray &before, bool beforeFromStart) const;
    using Kept = QVector<QVector<int>>;  // per overlay: the variant of each copy it holds
    Result<Kept> keptCopies(const QString &name, const std::vector<int> &variants) const;
    Status copiesOf(int rank, const QString &source, const Kept &kept, const std::vector<int> &indexes);

    const QString m_packFolder;
    const QString m_prefix;  // of the paths below the pack folder
    const PackTextTranslation m_translate;
    DeflatedContents &m_contents;
    PackContents &m_out;
    const QVector<releases::ReleaseRange> m_ranges;
    const QString m_twin;
    releases::OverlayCopies m_copies;
    std::vector<Named> m_named;  // by rank
    // Per overlay, each copy with the rank of its base file in the order of
    // their names (the twin's last), as the archive packs them.
    std::vector<std::vector<std::pair<int, PackContents::Copy>>> m_copied;
    PackIdentity m_identity;
    bool m_manyFiles = false;
    // Last: the work it runs reads all of the above.
    Pipeline m_pipeline;
};

// Whether a comes before b in the order of their UTF-8 bytes: UTF-16 units
// compared with the surrogates above U+E000–U+FFFF, as their code points are.
bool utf8Less(const QString &a, const QString &b)
{
    const auto rank = [](ushort unit) {
        return unit >= 0xd800 && unit < 0xe000 ? unit + 0x2000 : unit >= 0xe000 ? unit - 0x800 : unit;
    };
    const int common = std::min(a.size(), b.size());
    for (int i = 0; i < common; ++i) {
        const ushort x = a.at(i).unicode();
        const ushort y = b.at(i).unicode();
        if (x != y)
            return rank(x) < rank(y);
    }
    return a.size() < b.size();
}

// The size a file has now, as far as it is known.
qint64 sizeOf(const QString &path)
{
    return std::max<qint64>(0, QFileInfo(path).size());
}

// A small file read whole on a worker, without the QObject a QFile is (a
// thread of ours has no Qt of its own); nothing where the read does not go
// as it should, or the file has grown past what was seen: the file is then
// read again on this thread with readBaseFile, which says why.
std::optional<QByteArray> readSmall(const QString &path, qint64 seen)
{
    int error = 0;
    const FileDescriptor file = platform::openRegularFile(fileSystemName(path), &error);
    if (!file.isOpen())
        return std::nullopt;
    QByteArray bytes(int(seen + 1), Qt::Uninitialized);
    qint64 got = 0;
    for (;;) {
#ifdef Q_OS_WIN
        const auto n = ::_read(file.get(), bytes.data() + got, unsigned(bytes.size() - got));
#else
        const auto n = ::read(file.get(), bytes.data() + got, size_t(bytes.size() - got));
#endif
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        got += n;
        if (got == bytes.size())
            return std::nullopt;
    }
    bytes.truncate(int(got));
    return bytes;
}

// A base file whole: on a worker, nothing where it must be read again here.
std::optional<Result<QByteArray>> readBase(const QString &path, qint64 seen, bool onWorker)
{
    if (!onWorker)
        return releases::readBaseFile(path);
    if (auto bytes = readSmall(path, seen))
        return Result<QByteArray>(std::move(*bytes));
    return std::nullopt;
}

Status Packer::readNames(const FoundFile &file, int rank)
{
    const bool translate = translates(file.name);
    const auto read = [this, translate](const QByteArray &raw, bool fileStart) {
        NamesPiece piece;
        piece.size = raw.size();
        piece.crc = crcOf(raw);
        piece.named = releases::OverlayCopies::namedLines(raw);
        if (translate) {
            const QByteArray translated = translatedFunctionBytes(raw, m_translate, fileStart, &piece.text);
            piece.translatedNamed = releases::OverlayCopies::namedLines(translated);
            piece.translatedSize = translated.size();
            piece.translatedCrc = crcOf(translated);
        }
        return piece;
    };
    // Taken piece by piece, then read as the file's once it is all there.
    auto state = std::make_shared<NamesPiece>();
    state->named = QByteArray();
    const auto take = [this, state, translate, rank, name = file.name](NamesPiece &piece, bool last) -> Status {
        if (!piece.named)
            return piece.named.error();
        state->named.value() += piece.named.value();
        state->translatedNamed += piece.translatedNamed;
        state->crc = quint32(crc32_combine(state->crc, piece.crc, piece.size));
        state->size += piece.size;
        state->translatedCrc = quint32(crc32_combine(state->translatedCrc, piece.translatedCrc, piece.translatedSize));
        state->translatedSize += piece.translatedSize;
        state->text = state->text && piece.text;
        if (!last)
            return success();
        const bool translated = translate && state->text;
        const QByteArray &named = translated ? state->translatedNamed : state->named.value();
        if (const Status s = m_copies.readNamed(named, name); !s)
            return inPack(s.error());
        m_named[size_t(rank)] = translated ? Named{state->translatedSize, state->translatedCrc, true, true}
                                           : Named{state->size, state->crc, !translate, true};
        return success();
    };
    if (const qint64 size = sizeOf(pathOf(file)); size <= 2 * kPiece) {
        const QString path = pathOf(file);
        const auto whole = [read, path, size](bool onWorker) -> std::optional<NamesPiece> {
            auto bytes = readBase(path, size, onWorker);
            if (!bytes)
                return std::nullopt;
            if (!*bytes) {
                NamesPiece failed;
                failed.named = bytes->error();
                return failed;
            }
            return read(bytes->value(), true);
        };
        return runWhole<NamesPiece>(size, whole, [take](NamesPiece &piece) { return take(piece, true); });
    }
    releases::BasePieces pieces;
    if (const Status s = pieces.open(pathOf(file)); !s)
        return s;
    for (bool fileStart = true;; fileStart = false) {
        auto raw = pieces.next(kPiece);
        if (!raw)
            return raw.error();
        const bool last = pieces.atEnd();
        const QByteArray bytes = raw.value();
        if (const Status s = m_pipeline.run<NamesPiece>(
                bytes.size(), [read, bytes, fileStart] { return read(bytes, fileStart); },
                [take, last](NamesPiece &piece) { return take(piece, last); });
            !s)
            return s;
        if (last)
            return success();
    }
}

std::optional<Result<WholeFile>> Packer::whole(const FoundFile &file, qint64 size, bool onWorker) const
{
    WholeFile made;
    auto read = readBase(pathOf(file), size, onWorker);
    if (!read)
        return std::nullopt;
    auto bytes = std::move(*read);
    if (!bytes)
        return Result<WholeFile>(bytes.error());
    if (translates(file.name))
        bytes = translatedFunctionBytes(bytes.value(), m_translate);
    made.bytes = bytes.value();
    made.twin = file.name == m_twin;
    // Each distinct content once: a copy the rules left as it was shares its bytes.
    const auto contentOf = [&](const QByteArray &content) -> Result<int> {
        for (size_t i = 0; i < made.contents.size(); ++i) {
            if (made.contents[i].bytes.constData() == content.constData() || made.contents[i].bytes == content)
                return int(i);
        }
        auto compressed = m_contents.deflated(content, {}, true);
        if (!compressed)
            return compressed.error();
        made.contents.push_back({content, crcOf(content), std::move(compressed).value()});
        return int(made.contents.size()) - 1;
    };
    if (const auto first = contentOf(made.bytes); !first)
        return Result<WholeFile>(first.error());
    if (made.twin)
        return Result<WholeFile>(std::move(made));
    const auto copy = [&](const releases::PackFile &source, WholeFile::Copies &into) -> Status {
        const auto copies = m_copies.of(source);
        if (!copies)
            return inPack(copies.error());
        into.resize(m_ranges.size());
        for (int range = 0; range < m_ranges.size(); ++range) {
            for (const releases::PackFile &overlay : copies.value().at(range)) {
                const auto content = contentOf(overlay.bytes);
                if (!content)
                    return content.error();
                into[range].append({overlay.path, content.value()});
            }
        }
        return success();
    };
    const releases::PackFile base{file.name, made.bytes};
    if (const Status s = copy(base, made.copies); !s)
        return Result<WholeFile>(s.error());
    if (releases::isTick(base.path)) {
        const auto twin = releases::twinOf(base);
        if (!twin)
            return Result<WholeFile>(inPack(twin.error()));
        if (const Status s = copy(twin.value(), made.twinCopies); !s)
            return Result<WholeFile>(s.error());
    }
    return Result<WholeFile>(std::move(made));
}

Status Packer::packWhole(const FoundFile &file, const QByteArray &utf8Name, int rank)
{
    const QString name = file.name;
    const qint64 size = sizeOf(pathOf(file));
    return m_pipeline.run<std::optional<Result<WholeFile>>>(
        size, [this, file, size] { return whole(file, size, true); },
        [this, name, utf8Name, file, size, rank](std::optional<Result<WholeFile>> &again) -> Status {
            if (!again)
                again = whole(file, size, false);
            Result<WholeFile> &made = *again;
            if (!made)
                return made.error();
            const QString path = pathOf(file);
            const auto before = m_named.cbegin() + rank;
            if (before->read
                && (before->size != made.value().bytes.size() || before->crc != made.value().contents.front().crc))
                return changedWhileRead(path);
            m_identity.add(utf8Name, made.value().bytes);
            std::vector<int> indexes;
            for (const WholeFile::Content &content : made.value().contents) {
                const auto index = m_contents.addDeflated(content.bytes, content.crc, content.compressed);
                if (!index)
                    return index.error();
                indexes.push_back(index.value());
            }
            m_out.read << DeflatedFile{name, indexes.front()};
            if (made.value().twin)
                return success();
            const auto keepAll = [&](int source, const QString &sourcePath, const WholeFile::Copies &copies) {
                for (int range = 0; range < copies.size(); ++range) {
                    for (const auto &[copyPath, content] : copies.at(range)) {
                        Q_ASSERT(copyPath == releases::overlayPath(sourcePath, m_ranges.at(range)));
                        keep(source, range, sourcePath, indexes.at(size_t(content)));
                    }
                }
            };
            keepAll(rank, name, made.value().copies);
            keepAll(INT_MAX, m_twin, made.value().twinCopies);
            return success();
        });
}

Result<ConvertedPiece> Packer::converted(const QString &name, const QByteArray &raw, bool translate, int firstLine,
                                         bool fileStart, bool last, const QByteArray &before,
                                         bool beforeFromStart) const
{
    const int variants = m_ranges.size() + 1;
    std::vector<QByteArray> pieces(static_cast<size_t>(variants));
    std::vector<QByteArray> tails(static_cast<size_t>(variants));
    pieces[0] = translate ? translatedFunctionBytes(raw, m_translate, fileStart) : raw;
    tails[0] = translate && !before.isEmpty() ? translatedFunctionBytes(before, m_translate, beforeFromStart) : before;
    int from = 0;
    for (int range = 0; range < m_ranges.size(); ++range) {
        const releases::ReleaseRange &r = m_ranges.at(range);
        auto piece =
            releases::convertFunctionPiece(pieces[size_t(range)], r.format, m_copies.ids(), from, firstLine, fileStart);
        if (!piece)
            return inPack(Error{
                QCoreApplication::translate("Overlays", "%1（%2）")
                    .arg(QStringLiteral("%1 %2").arg(name, piece.error().message), QString::fromUtf8(r.releases))});
        pieces[size_t(range) + 1] = std::move(piece).value();
        // A tail the rules refuse was refused in its own piece already.
        if (!tails[size_t(range)].isEmpty()) {
            auto tail = releases::convertFunctionPiece(tails[size_t(range)], r.format, m_copies.ids(), from, 1,
                                                       beforeFromStart);
            tails[size_t(range) + 1] = tail ? tail.value() : QByteArray();
        }
        from = r.format;
    }
    ConvertedPiece out;
    out.base = pieces[0];
    out.changed.assign(size_t(variants), false);
    out.compressed.resize(size_t(variants));
    if (fileStart && last)
        out.bytes = pieces;
    for (int v = 0; v < variants; ++v) {
        const auto i = size_t(v);
        out.sizes.push_back(pieces[i].size());
        out.crcs.push_back(crcOf(pieces[i]));
        out.changed[i] = v > 0 && pieces[i] != pieces[i - 1];
        // Its deflated bytes are the range before's when it and what comes
        // before it are the same.
        if (v > 0 && !out.changed[i] && tails[i] == tails[i - 1])
            continue;
        auto compressed = m_contents.deflated(pieces[i], tails[i], last);
        if (!compressed)
            return compressed.error();
        out.compressed[i] = std::move(compressed).value();
    }
    if (fileStart && last) {
        std::vector<int> variantsOf(size_t(variants), 0);
        for (size_t i = 1; i < variantsOf.size(); ++i)
            variantsOf[i] = out.changed[i] ? int(i) : variantsOf[i - 1];
        auto kept = keptCopies(name, variantsOf);
        if (!kept)
            return kept.error();
        out.kept = std::move(kept).value();
    }
    return out;
}

Status Packer::packPieces(const FoundFile &file, const QByteArray &utf8Name, int rank)
{
    const QString name = file.name;
    const Named first = m_named.at(size_t(rank));
    const bool translate = translates(name) && first.text;
    const int variants = m_ranges.size() + 1;
    // What the pieces taken so far make of the file, per range.
    struct State {
        std::vector<std::vector<DeflatedContents::Piece>> pieces;
        std::vector<qint64> sizes;
        std::vector<quint32> crcs;
        std::vector<bool> changed;
        bool begun = false;
    };
    auto state = std::make_shared<State>();
    state->pieces.resize(size_t(variants));
    state->sizes.assign(size_t(variants), 0);
    state->crcs.assign(size_t(variants), 0);
    state->changed.assign(size_t(variants), false);
    const auto take = [this, state, variants, name, utf8Name, first, rank,
                       path = pathOf(file)](Result<ConvertedPiece> &made, bool last) -> Status {
        if (!made)
            return made.error();
        ConvertedPiece &piece = made.value();
        // Taken in order: the files before it are in the identity already.
        if (!state->begun)
            m_identity.begin(utf8Name, first.size);
        state->begun = true;
        m_identity.addPiece(piece.base);
        for (int v = 0; v < variants; ++v) {
            const auto i = size_t(v);
            state->crcs[i] = quint32(crc32_combine(state->crcs[i], piece.crcs[i], piece.sizes[i]));
            state->sizes[i] += piece.sizes[i];
            state->changed[i] = state->changed[i] || piece.changed[i];
        }
        std::vector<int> indexes(size_t(variants), -1);
        if (!piece.bytes.empty()) {
            // One piece: its contents may be known, and are known hereafter.
            for (int v = 0; v < variants; ++v) {
                const auto i = size_t(v);
                if (v > 0 && !piece.changed[i]) {
                    indexes[i] = indexes[i - 1];
                    continue;
                }
                const auto index = m_contents.addDeflated(piece.bytes[i], piece.crcs[i], piece.compressed[i]);
                if (!index)
                    return index.error();
                indexes[i] = index.value();
            }
        } else {
            for (int v = 0; v < variants; ++v) {
                const auto i = size_t(v);
                if (piece.compressed[i].isEmpty() && v > 0) {
                    state->pieces[i].push_back(state->pieces[i - 1].back());
                    continue;
                }
                const auto written = m_contents.write(piece.compressed[i]);
                if (!written)
                    return written.error();
                state->pieces[i].push_back(written.value());
            }
            if (!last)
                return success();
            for (int v = 0; v < variants; ++v) {
                const auto i = size_t(v);
                indexes[i] = v > 0 && !state->changed[i]
                    ? indexes[i - 1]
                    : m_contents.addPieces(state->sizes[i], state->crcs[i], std::move(state->pieces[i]));
            }
        }
        if (first.size != state->sizes[0] || (first.read && first.crc != state->crcs[0]))
            return changedWhileRead(path);
        m_out.read << DeflatedFile{name, indexes[0]};
        if (piece.kept)
            return copiesOf(rank, name, *piece.kept, indexes);
        std::vector<int> variantsOf(size_t(variants), 0);
        for (size_t i = 1; i < variantsOf.size(); ++i)
            variantsOf[i] = state->changed[i] ? int(i) : variantsOf[i - 1];
        const auto kept = keptCopies(name, variantsOf);
        if (!kept)
            return kept.error();
        return copiesOf(rank, name, kept.value(), indexes);
    };
    const auto convert = [this, name, translate](const QByteArray &raw, int firstLine, bool fileStart, bool last,
                                                 const QByteArray &before, bool beforeFromStart) {
        return converted(name, raw, translate, firstLine, fileStart, last, before, beforeFromStart);
    };
    if (const qint64 size = sizeOf(pathOf(file)); size <= 2 * kPiece) {
        const QString path = pathOf(file);
        const auto whole = [convert, path, size](bool onWorker) -> std::optional<Result<ConvertedPiece>> {
            auto bytes = readBase(path, size, onWorker);
            if (!bytes)
                return std::nullopt;
            if (!*bytes)
                return Result<ConvertedPiece>(bytes->error());
            return convert(bytes->value(), 1, true, true, {}, false);
        };
        return runWhole<Result<ConvertedPiece>>(size, whole,
                                                [take](Result<ConvertedPiece> &piece) { return take(piece, true); });
    }
    releases::BasePieces pieces;
    if (const Status s = pieces.open(pathOf(file)); !s)
        return s;
    QByteArray before;
    bool beforeFromStart = false;
    int line = 1;
    for (bool fileStart = true;; fileStart = false) {
        auto raw = pieces.next(kPiece);
        if (!raw)
            return raw.error();
        const bool last = pieces.atEnd();
        const QByteArray bytes = raw.value();
        if (const Status s = m_pipeline.run<Result<ConvertedPiece>>(
                bytes.size(),
                [convert, bytes, line, fileStart, last, before, beforeFromStart] {
                    return convert(bytes, line, fileStart, last, before, beforeFromStart);
                },
                [take, last](Result<ConvertedPiece> &piece) { return take(piece, last); });
            !s)
            return s;
        if (last)
            return success();
        line += lineBreaks(bytes);
        bool fromStart = false;
        before = tailOf(bytes, &fromStart);
        beforeFromStart = fileStart && fromStart;
    }
}

// The overlays' copies of a file converted piece by piece, as
// OverlayCopies::of weighs them: `variants` tells the base (index 0) and each
// range's copy apart, equal where their bytes are.
Result<Packer::Kept> Packer::keptCopies(const QString &name, const std::vector<int> &variants) const
{
    // Stand-ins for the bytes: the weighing compares them, nothing more.
    const auto token = [](int variant) { return QByteArray::number(variant); };
    QVector<releases::PackFile> every;
    for (int range = 0; range < m_ranges.size(); ++range)
        every << releases::PackFile{releases::overlayPath(name, m_ranges.at(range)),
                                    token(variants.at(size_t(range) + 1))};
    const auto kept = releases::differingCopies({releases::PackFile{name, token(variants.front())}}, every);
    if (!kept)
        return inPack(kept.error());
    Kept copies(m_ranges.size());
    for (const releases::PackFile &copy : kept.value()) {
        for (int range = 0; range < m_ranges.size(); ++range) {
            if (copy.path.startsWith(QLatin1String(m_ranges.at(range).overlay) + QLatin1Char('/'))) {
                Q_ASSERT(copy.path == releases::overlayPath(name, m_ranges.at(range)));
                copies[range].append(copy.bytes.toInt());
                break;
            }
        }
    }
    return copies;
}

// `indexes`: the contents of the variants.
Status Packer::copiesOf(int rank, const QString &source, const Kept &kept, const std::vector<int> &indexes)
{
    for (int range = 0; range < kept.size(); ++range) {
        for (const int variant : kept.at(range))
            keep(rank, range, source, indexes.at(size_t(variant)));
    }
    return success();
}

Status Packer::pack(const FoundFile &file, const QByteArray &utf8Name, int rank)
{
    // A file of a small pack goes through the copies kept between
    // generations, as the template's files do from the window; a large
    // pack's would only crowd them out.
    if (releases::convertsByPieces(file.name) && !releases::isTick(file.name) && file.name != m_twin
        && (m_manyFiles || sizeOf(pathOf(file)) > 2 * kPiece))
        return packPieces(file, utf8Name, rank);
    return packWhole(file, utf8Name, rank);
}

Status Packer::run(const QString &packFolder, const QStringList &skipped, const OwnFiles &own)
{
    // The copies come from the files the archive's own walk finds, under the
    // names it packs them by, links followed alike; they are packed as read.
    // The twin is read too: the identity covers it.
    const QString identityPath = releases::functionPath(QLatin1String(layout::kIdentityFile));
    auto found = listArchiveFiles(packFolder, skipped, own,
                                  [this](const QString &name) { return releases::isBaseFile(name) || name == m_twin; });
    if (!found)
        return found.error();
    for (FoundFile &file : found.value()) {
        if (file.path.size() == m_prefix.size() + file.name.size() && file.path.startsWith(m_prefix)
            && file.path.endsWith(file.name))
            file.path = QString();
    }
    // The earlier identity is replaced, unread.
    QVector<const FoundFile *> files;
    files.reserve(found.value().size());
    for (const FoundFile &file : found.value()) {
        if (file.name != identityPath)
            files << &file;
    }
    // A pack such as the template alone takes longer to hand to threads than to read here.
    m_manyFiles = files.size() >= kFilesForThreads;
    if (!m_manyFiles) {
        qint64 bytes = 0;
        for (const FoundFile *file : files)
            bytes += sizeOf(pathOf(*file));
        if (bytes < kBytesForThreads)
            m_pipeline.runHere();
    }
    // The modifier names of every function file first, in path order; what
    // was read is checked when it is read again.
    std::sort(files.begin(), files.end(), [](const FoundFile *a, const FoundFile *b) { return a->name < b->name; });
    m_named.resize(size_t(files.size()));
    for (int rank = 0; rank < files.size(); ++rank) {
        const FoundFile *file = files.at(rank);
        if (file->name == m_twin || !file->name.endsWith(QLatin1String(".mcfunction")))
            continue;
        if (const Status s = readNames(*file, rank); !s)
            return s;
    }
    if (const Status s = m_pipeline.drain(); !s)
        return s;
    m_copies.idsKey();
    // Then each file in the order of its UTF-8 name, for the identity.
    // By code point, UTF-8's order, not by UTF-16 unit: they differ beyond U+FFFF.
    std::vector<int> byName(size_t(files.size()));
    for (int rank = 0; rank < files.size(); ++rank)
        byName[size_t(rank)] = rank;
    std::sort(byName.begin(), byName.end(),
              [&files](int a, int b) { return utf8Less(files.at(a)->name, files.at(b)->name); });
    m_copied.resize(size_t(m_ranges.size()));
    for (const int rank : byName) {
        const FoundFile &file = *files.at(rank);
        if (const Status s = pack(file, file.name.toUtf8(), rank); !s)
            return s;
    }
    byName = {};
    if (const Status s = m_pipeline.drain(); !s)
        return s;

    m_out.identity = identityFunction(m_identity.result());
    const auto identityCopies = m_copies.of(releases::PackFile{identityPath, m_out.identity});
    if (!identityCopies)
        return inPack(identityCopies.error());
    // Among the others by its name: where it would stand in `files`.
    const int identityRank =
        int(std::lower_bound(files.cbegin(), files.cend(), identityPath,
                             [](const FoundFile *file, const QString &name) { return file->name < name; })
            - files.cbegin());
    for (int range = 0; range < m_ranges.size(); ++range) {
        for (const releases::PackFile &copy : identityCopies.value().at(range)) {
            const auto content = m_contents.add(copy.bytes);
            if (!content)
                return content.error();
            keep(identityRank, range, identityPath, content.value());
        }
    }
    const auto identity = m_contents.add(m_out.identity);
    if (!identity)
        return identity.error();
    m_out.read << DeflatedFile{identityPath, identity.value()};
    // The copies are packed per overlay in the order of their base files, the
    // twin's last; a file's own in the order they were made.
    for (auto &copies : m_copied) {
        std::stable_sort(copies.begin(), copies.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        for (auto &[rank, copy] : copies)
            m_out.added.push_back(std::move(copy));
        copies = {};
    }
    return success();
}

}  // namespace

AddedFiles addedFiles(const PackContents &contents)
{
    const QVector<releases::ReleaseRange> ranges = releases::overlayRanges();
    return AddedFiles{int(contents.added.size()), [&contents, ranges](int index) {
                          const PackContents::Copy &copy = contents.added.at(size_t(index));
                          return DeflatedFile{releases::overlayPath(copy.source, ranges.at(copy.range)), copy.content};
                      }};
}

Status deflatePackContents(const QString &packFolder, const QStringList &skipped, const OwnFiles &own,
                           const PackTextTranslation &translate, DeflatedContents &contents, PackContents &out)
{
    try {
        Packer packer(packFolder, translate, contents, out);
        return packer.run(packFolder, skipped, own);
    } catch (const std::bad_alloc &) {
        return outOfMemory();
    }
}

}  // namespace generate
