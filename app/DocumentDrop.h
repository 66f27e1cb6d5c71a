#pragma once
// Lets a window take a document file dropped on it from a file manager: the first local file of the drop
// is handed to a callback once the drop has finished (so prompts the opening shows do not hold up the
// program the file came from).
#include <QObject>
#include <QString>
#include <functional>

class QWidget;
class QMimeData;

namespace kvd::app {

class TDocumentDropTarget : public QObject {
public:
    using TOpenHandler = std::function<void(const QString& FileName)>;
    // Window accepts drops from now on; the filter is a child of Window.
    TDocumentDropTarget(QWidget* Window, TOpenHandler Open);

    // The first local file a drag carries, or an empty string.
    static QString DroppedFile(const QMimeData* Data);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    TOpenHandler FOpen;
};

}  // namespace kvd::app
