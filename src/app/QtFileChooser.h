#pragma once
// The Open and Save dialogs as real QFileDialogs.
#include "util/FileChooser.h"

class QWidget;

namespace seatwatch {

class QtFileChooser : public FileChooser {
public:
    explicit QtFileChooser(QWidget *parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget *parent) { m_parent = parent; }
    OpenFileAnswer chooseOpenFile(const OpenFileRequest &request) override;
    QString chooseSaveFile(const SaveFileRequest &request) override;

    // "All Files (*.*)|*.*" -> "All Files (*)" where "*.*" would hide names without a dot;
    // a ";" list of patterns becomes a blank-separated one.
    static QStringList nameFilters(const QString &filter);

private:
    QWidget *m_parent;
};

} // namespace seatwatch
