#pragma once

#include <platform/Foundation/UTType.h>

#include <QMainWindow>

#include <memory>
#include <optional>

namespace platform {

class DocumentGroup;
class FileDocument;

// The window of one open document. It owns the document; closing the window releases both.
// The title shows the file name (or "Untitled N") and the edited mark; closing an edited
// document asks whether to save it first.
class DocumentWindow : public QMainWindow {
    Q_OBJECT
public:
    DocumentWindow(DocumentGroup& group, std::unique_ptr<FileDocument> document, UTType fileType,
                   std::optional<QString> filePath, QString untitledName);
    ~DocumentWindow() override;

    FileDocument& document() const { return *document_; }
    DocumentGroup& group() const { return group_; }
    // The file the document was last opened from or saved to; none while untitled.
    const std::optional<QString>& filePath() const { return filePath_; }
    // The content type the document is saved as.
    const UTType& fileType() const { return fileType_; }
    // The file name, or "Untitled", "Untitled 2", … for a document never saved.
    QString displayName() const;

    bool isDocumentEdited() const { return edited_; }
    void setDocumentEdited(bool edited);

    // The document window holding a widget, if any.
    static DocumentWindow* of(const QWidget* widget);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    friend class DocumentGroup;
    void setFile(QString path, UTType type);
    void updateTitle();

    DocumentGroup& group_;
    std::unique_ptr<FileDocument> document_;
    UTType fileType_;
    std::optional<QString> filePath_;
    QString untitledName_;
    bool edited_ = false;
};

} // namespace platform
