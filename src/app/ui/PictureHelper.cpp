/*
 * Reads picture files into images, optionally scaled down while decoding. PictureLoader runs these
 * reads on child threads and hands each result back on its own thread unless a newer request came
 * first.
 */
#include "app/ui/PictureHelper.h"

#include "app/AppError.h"

#include <QDir>
#include <QImageReader>
#include <QThread>

#include <memory>

namespace {

QImage ReadImage(const QString& path, QSize bound)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QSize full = reader.size(); // from the header, without decoding
    // Scaled only when both sides of the bound are positive and the picture exceeds one of them.
    // Each side is clamped on its own, so 4000 × 1000 within 800 × 600 is read as 800 × 600.
    if (full.isValid() && bound.width() > 0 && bound.height() > 0 &&
        (full.width() > bound.width() || full.height() > bound.height()))
        reader.setScaledSize(full.boundedTo(bound)); // the boxes stretch their picture: no more is ever shown
    QImage image = reader.read();
    if (image.isNull())
        throw AppError(
            QStringLiteral("无法读取图片文件：\n%1\n%2").arg(QDir::toNativeSeparators(path), reader.errorString()));
    return image;
}

} // namespace

QPixmap LoadPicture(const QString& path)
{
    return QPixmap::fromImage(ReadImage(path, QSize()));
}

QPixmap LoadPicture(const QString& path, QSize bound)
{
    return QPixmap::fromImage(ReadImage(path, bound));
}

QSize PictureSize(const QString& path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return reader.size();
}

PictureLoader::PictureLoader(QObject* parent) : QObject(parent) {}

PictureLoader::~PictureLoader()
{
    // Each read's thread is a child: it has to end before it can be destroyed with this object.
    for (QThread* thread : findChildren<QThread*>(Qt::FindDirectChildrenOnly))
        thread->wait();
}

bool PictureLoader::Loading() const
{
    for (const QThread* thread : findChildren<QThread*>(Qt::FindDirectChildrenOnly)) {
        if (!thread->isFinished())
            return true;
    }
    return false;
}

void PictureLoader::Load(const QString& path, QSize bound, Done done)
{
    // A later Load or Cancel raises m_serial, and this read's result is then dropped.
    const quint64 serial = ++m_serial;
    struct Result
    {
        QImage image;
        QString failure;
    };
    // Shared, so that the result outlives whichever of the thread and the finished handler ends
    // last.
    auto result = std::make_shared<Result>();
    QThread* thread = QThread::create([path, bound, result] {
        try {
            result->image = ReadImage(path, bound);
        } catch (const AppError& e) {
            result->failure = e.Text();
        }
    });
    // Parented here, so that the destructor waits for it and Loading sees it.
    thread->setParent(this);
    // The finished handler runs on this object's thread, and the thread object is freed after it.
    connect(thread, &QThread::finished, this, [this, thread, serial, result, done = std::move(done)] {
        thread->deleteLater();
        if (serial == m_serial)
            done(result->image, result->failure);
    });
    thread->start(QThread::LowPriority);
}
