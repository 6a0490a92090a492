// The program's icon file: a 16-colour ICO with a 32x32 and a 16x16 image that
// show what the two PNGs show.
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTest>
#include <QtEndian>

namespace quillorn::qt {

// Checks the icon file at two levels. The first test walks its raw bytes as an ICO: the header,
// the two directory entries and then each image's bitmap header, with lengths and offsets worked
// out from the image size. The second lets Qt's ICO reader decode the images and compares each,
// pixel by pixel, with the PNG of its size. Both read from the folder that the build gives in
// QUILLORN_RESOURCES.
class IconTest : public QObject {
    Q_OBJECT

  private slots:
    void directoryNamesTwo16ColourImages();
    void imagesMatchThePngs_data();
    void imagesMatchThePngs();
};

namespace {

// A file that cannot be opened gives an empty array, which fails the caller's size check before a
// byte is read.
QByteArray readResource(const char* name) {
    QFile file(QStringLiteral(QUILLORN_RESOURCES "/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int le16(const QByteArray& bytes, int at) {
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}
qint64 le32(const QByteArray& bytes, int at) {
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

}  // namespace

void IconTest::directoryNamesTwo16ColourImages() {
    const QByteArray ico = readResource("quillorn.ico");
    // The 38 bytes of header and directory must be there first, because the reads below check no
    // bounds.
    QVERIFY(ico.size() > 6 + 2 * 16);
    QCOMPARE(le16(ico, 0), 0);  // reserved
    QCOMPARE(le16(ico, 2), 1);  // an icon
    QCOMPARE(le16(ico, 4), 2);  // two images
    qint64 expectedOffset = 6 + 2 * 16;
    for (const int size : {32, 16}) {
        const int entry = 6 + (size == 32 ? 0 : 16);
        QCOMPARE(int(quint8(ico[entry])), size);
        QCOMPARE(int(quint8(ico[entry + 1])), size);
        QCOMPARE(int(quint8(ico[entry + 2])), 16);  // colours
        QCOMPARE(le16(ico, entry + 4), 1);          // planes
        QCOMPARE(le16(ico, entry + 6), 4);          // bits per pixel
        const qint64 bytes = le32(ico, entry + 8);
        const int offset = int(le32(ico, entry + 12));
        // The images follow the directory without a gap: the 32x32 one at 38, the 16x16 one at 38
        // + 744 = 782.
        QCOMPARE(offset, expectedOffset);
        // BITMAPINFOHEADER, 16 palette entries, the XOR bitmap (rows of
        // whole 32-bit words, 4 bits a pixel) and the AND mask (1 bit a pixel).
        const qint64 xorBytes = size * ((size * 4 + 31) / 32 * 4);
        const qint64 andBytes = size * ((size + 31) / 32 * 4);
        // For 32x32 this is 40 + 64 + 512 + 128 = 744 bytes, for 16x16 it is 40 + 64 + 128 + 64 =
        // 296.
        QCOMPARE(bytes, 40 + 16 * 4 + xorBytes + andBytes);
        QCOMPARE(le32(ico, offset), 40);
        QCOMPARE(le32(ico, offset + 4), size);
        // The height counts the XOR bitmap and the AND mask together: 64 and 32.
        QCOMPARE(le32(ico, offset + 8), 2 * size);
        QCOMPARE(le16(ico, offset + 14), 4);
        QCOMPARE(le32(ico, offset + 16), 0);  // uncompressed
        expectedOffset += bytes;
    }
    // 782 + 296 = 1078, so nothing may trail the last image.
    QCOMPARE(qint64(ico.size()), expectedOffset);
}

void IconTest::imagesMatchThePngs_data() {
    QTest::addColumn<int>("size");
    QTest::newRow("32x32") << 32;
    QTest::newRow("16x16") << 16;
}

void IconTest::imagesMatchThePngs() {
    QFETCH(int, size);
    QImageReader reader(QStringLiteral(QUILLORN_RESOURCES "/quillorn.ico"), "ico");
    QCOMPARE(reader.imageCount(), 2);
    QImage fromIco;
    for (int i = 0; i < reader.imageCount() && fromIco.isNull(); ++i) {
        QVERIFY(reader.jumpToImage(i));
        const QImage image = reader.read();
        if (image.width() == size) fromIco = image;
    }
    QVERIFY(!fromIco.isNull());
    const QImage png(QStringLiteral(QUILLORN_RESOURCES "/quillorn-%1.png").arg(size));
    QCOMPARE(png.size(), QSize(size, size));
    // One common format lets the pixels be compared whatever depth each file was decoded to.
    const QImage a = fromIco.convertToFormat(QImage::Format_ARGB32);
    const QImage b = png.convertToFormat(QImage::Format_ARGB32);
    int transparent = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            QCOMPARE(qAlpha(p), qAlpha(q));
            // The colour under a fully transparent pixel is never seen, so the two files may
            // differ there.
            if (qAlpha(p) == 0) {
                ++transparent;
            } else {
                QCOMPARE(p, q);
            }
        }
    }
    // The AND mask leaves the corners clear and the middle drawn.
    QVERIFY(transparent > 0 && transparent < size * size);
    QCOMPARE(qAlpha(a.pixel(0, 0)), 0);
}

}  // namespace quillorn::qt

QTEST_MAIN(quillorn::qt::IconTest)
#include "icon_test.moc"
