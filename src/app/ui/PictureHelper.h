#pragma once

#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QString>

#include <functional>

// Reads a picture file (JPEG, PNG, GIF, BMP and the other formats Qt reads); raises AppError naming the
// file when it holds no readable picture.
[[nodiscard]] QPixmap LoadPicture(const QString& path);
// The same, read at no more than the given size in each direction (the picture boxes stretch what they
// show), so that a huge picture never takes more memory than the screen does.
[[nodiscard]] QPixmap LoadPicture(const QString& path, QSize bound);

// A picture's size in pixels as its header gives it, without decoding it; invalid when unknown.
[[nodiscard]] QSize PictureSize(const QString& path);

// Reads the pictures of one picture box on a thread of its own, so that a large one never holds up the
// window (a photo of 20 MB takes a good part of a second to decode); the latest request wins.
class PictureLoader : public QObject
{
public:
    // image is null and failure says why when the picture could not be read.
    using Done = std::function<void(const QImage& image, const QString& failure)>;

    explicit PictureLoader(QObject* parent);
    ~PictureLoader() override;
    PictureLoader(const PictureLoader&) = delete;
    PictureLoader& operator=(const PictureLoader&) = delete;

    // Reads the picture at no more than bound each way (an invalid bound: its own size); done runs on this
    // object's thread unless a later Load or Cancel came first.
    void Load(const QString& path, QSize bound, Done done);
    void Cancel() { ++m_serial; }
    // Whether a read is under way.
    [[nodiscard]] bool Loading() const;

private:
    quint64 m_serial = 0;
};
