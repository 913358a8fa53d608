#pragma once

#include <QByteArray>
#include <QClipboard>
#include <QMimeData>
#include <QStringList>

#include <functional>

namespace platform {
class Error;
}

namespace vistrels {

// PNG bytes offered to the clipboard and to drags: the one format it names is "image/png", and
// whatever type it is asked for, it answers with the PNG bytes.
class ImageData : public QMimeData {
    Q_OBJECT

public:
    // The completion of loadData: the bytes, and the error when there is one.
    using LoadCompletion =
        std::function<void(const QByteArray& data, const platform::Error* error)>;

    // The object's item-provider type identifiers start as the class's.
    explicit ImageData(QByteArray data);

    const QByteArray& data() const { return data_; }
    using QMimeData::data;

    // The clipboard types it writes: "image/png", whichever clipboard asks.
    QStringList writableTypes(QClipboard::Mode mode = QClipboard::Clipboard) const;
    // The bytes for a clipboard type: the PNG bytes, for any type.
    QByteArray pasteboardPropertyList(const QString& type) const;

    // The type identifiers the class offers to item providers: the PNG content type's.
    static QStringList classWritableTypeIdentifiersForItemProvider();
    const QStringList& writableTypeIdentifiersForItemProvider() const { return identifiers_; }
    void setWritableTypeIdentifiersForItemProvider(QStringList identifiers) {
        identifiers_ = std::move(identifiers);
    }

    // Calls `completion` at once, on this thread, with the PNG bytes and no error, for any
    // identifier.
    void loadData(const QString& typeIdentifier, const LoadCompletion& completion) const;

    QStringList formats() const override;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    QStringList identifiers_;
    QByteArray data_;
};

} // namespace vistrels
