#pragma once

#include "models/qr_ref.h"
#include "models/station.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

class QPainter;
class QRectF;

namespace brizolet {

/// An encoded QR code: the square matrix of its modules, without the quiet zone.
class QrSymbol {
public:
    /// Light modules drawn around the symbol on every side.
    static constexpr int quietZone = 4;

    /// `dark` holds size × size flags, row by row.
    QrSymbol(int version, int size, std::vector<bool> dark);

    [[nodiscard]] int version() const { return _version; }
    /// Modules per side: 4 × version + 17.
    [[nodiscard]] int size() const { return _size; }
    [[nodiscard]] bool isDark(int column, int row) const { return _dark[size_t(row * _size + column)]; }

    /// The symbol with its quiet zone on white, `modulePixels` pixels per module.
    [[nodiscard]] QImage toImage(int modulePixels, const QColor &ink = QColor(Qt::black)) const;
    /// Fills the square `target` with the symbol and its quiet zone on white. Modules are scaled
    /// from one pixel each without smoothing, so neighbours never leave a seam between them.
    void paint(QPainter &painter, const QRectF &target, const QColor &ink) const;

private:
    int _version;
    int _size;
    std::vector<bool> _dark;
};

/// The two portable forms of the favorites: the favorites file and the QR payload, plus the QR
/// symbol that carries the payload. Stateless; decoders take outside data and never throw.
class FavoritesTransfer {
public:
    FavoritesTransfer() = delete;

    /// Marker word and format version in front of every payload.
    static constexpr QStringView qrPrefix = u"boulaki:1:";
    /// Larger favorites files are refused unread, as not being favorites files.
    static constexpr qsizetype maxFileBytes = 16 * 1024 * 1024;
    /// A payload whose JSON inflates beyond this is refused; a QR code holds less than 3 KiB.
    static constexpr qsizetype maxQrJsonBytes = 1024 * 1024;

    [[nodiscard]] static QString encodeFile(const QList<Station> &favorites);
    /// The stations of a favorites file, in order, skipping unreadable entries; absent when the
    /// text is not a favorites file.
    [[nodiscard]] static std::optional<QList<Station>> decodeFile(const QString &text);

    [[nodiscard]] static QString encodeQr(const QList<Station> &favorites);
    /// The references of a payload, skipping elements of unknown shape; absent when the text is
    /// not a payload of this application.
    [[nodiscard]] static std::optional<QList<QrRef>> decodeQr(const QString &text);
    /// decodeQr without the memory of the last payload.
    [[nodiscard]] static std::optional<QList<QrRef>> decodeQrUncached(const QString &text);

    /// The smallest byte-mode QR symbol at level M holding the payload; absent when it does not
    /// fit version 40.
    [[nodiscard]] static std::optional<QrSymbol> qrCode(const QString &payload);

private:
    [[nodiscard]] static std::optional<Station> _station(const Json &element);
};

} // namespace brizolet
