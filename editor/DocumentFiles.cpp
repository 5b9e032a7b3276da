#include "editor/DocumentFiles.h"
#include "editor/EditorMessages.h"

#include "platform/text/view/TextControl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace editor {

QString imageFolderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.left(slash + 1);
}

QString setImageViewFolder(const QString &path, TextControl &control)
{
    const QString folder = imageFolderOf(path);
    // A bare file name has no folder of its own: the control simply gets none.
    if (folder.isEmpty() || control.setViewImagePath(folder))
        return QString();
    control.setViewImagePath(QString());
    return folder;
}

namespace {

// One change of the whole page, so that a long document is laid out again once, not six times.
void setPage(TextControl &control, const textcore::PageSetup &page)
{
    if (!(control.pageSetup() == page))
        control.setPageSetup(page);
}

} // namespace

DocumentFileResult loadDocumentFile(TextControl &control, const QString &path, int format)
{
    DocumentFileResult result;
    if (format == 0)
        format = openFormatFor(path);

    if (format == FormatNative) {
        QFile file(path);
        if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) {
            result.message = msg::CantOpen + path;
            return result;
        }
        const QByteArray start = file.read(NativeHeaderSize);
        file.close();
        const NativeHeader header = decodeNativeHeader(start);
        if (header.status == NativeHeader::WrongType) {
            result.message = msg::WrongType + path;
            return result;
        }
        if (header.status != NativeHeader::Ok || !control.Load(path, header.dataOffset)) {
            result.message = msg::CantLoad + path;
            return result;
        }
        // The header decides the page, whatever the control's own data carried.
        textcore::PageSetup page;
        page.left = header.page.MarginLeft;
        page.top = header.page.MarginTop;
        page.right = header.page.MarginRight;
        page.bottom = header.page.MarginBottom;
        page.width = header.page.PageWidth;
        page.height = header.page.PageHeight;
        setPage(control, page);
        if (header.dataOffset == NativeHeaderSize)
            pageSetupRecord() = header.page;
        result.ok = true;
        return result;
    }

    // An unreadable file must not become an empty window that a later Save would write over
    // the real file.
    if (!QFileInfo(path).isFile()) {
        result.message = msg::CantLoad + path;
        return result;
    }
    control.setLoadSaveAttribute(TextControl::AttributeKept, 1);
    result.refusedImageFolder = setImageViewFolder(path, control);
    if (!control.Load(path, 0, format)) {
        result.message = withReason(msg::CantLoad + path, control.lastError());
        return result;
    }
    // Values the file does not give (0 or less) leave the window's default page in place.
    textcore::PageSetup page = control.pageSetup();
    int *fields[6] = {&page.width, &page.height, &page.left, &page.top, &page.right, &page.bottom};
    for (int i = 0; i <= 5; ++i)
        if (const int value = control.LoadSaveAttribute(i); value > 0)
            *fields[i] = value;
    setPage(control, page);
    result.notice = control.loadNotice();
    result.ok = true;
    return result;
}

namespace {

// A scratch file beside the target that becomes the target only when fully written.
class SideFile {
public:
    explicit SideFile(const QString &target)
        : m_target(target),
          m_temp(QFileInfo(target).absolutePath() + QStringLiteral("/.") + QFileInfo(target).fileName()
                 + QStringLiteral(".XXXXXX"))
    {
    }
    // False with the reason when the target's folder does not take a new file or the target
    // is read-only.
    bool open(QString *reason)
    {
        const QFileInfo info(m_target);
        if (info.isDir())
            *reason = QStringLiteral("%1 is a folder").arg(m_target);
        else if (!info.absoluteDir().exists())
            *reason = QStringLiteral("the folder %1 does not exist").arg(info.absolutePath());
        else if (info.exists() && !info.isWritable())
            *reason = QStringLiteral("%1 is read-only").arg(m_target);
        else if (!m_temp.open())
            *reason = QStringLiteral("cannot write in %1: %2").arg(info.absolutePath(), m_temp.errorString());
        else
            return true;
        return false;
    }
    QTemporaryFile &file() { return m_temp; }
    QString name() const { return m_temp.fileName(); }
    bool commit(QString *reason)
    {
        const QFileInfo info(m_target);
        QFile::Permissions perms = info.exists()
                                       ? info.permissions()
                                       : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                             | QFile::ReadOther;
        QFile::setPermissions(name(), perms);
        const QByteArray from = QFile::encodeName(name());
        const QByteArray to = QFile::encodeName(info.absoluteFilePath());
        if (std::rename(from.constData(), to.constData()) == 0)
            return true;
        *reason = QStringLiteral("cannot replace %1: %2").arg(info.absoluteFilePath(), QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }

private:
    QString m_target;
    QTemporaryFile m_temp; // removed on destruction unless renamed
};

// A symbolic link is written through: the file it leads to is replaced, the link stays.
QString linkTarget(const QString &path)
{
    QString target = path;
    for (int hops = 0; hops < 40 && QFileInfo(target).isSymLink(); ++hops)
        target = QFileInfo(target).symLinkTarget();
    return target;
}

// Scratch files that an interrupted save (the process killed) left beside the target: ours are
// named "." + the file's name + "." + six letters or digits, and the control's own scratch
// file inside one adds a second such ending.
void removeLeftScratchFiles(const QString &target)
{
    const QFileInfo info(target);
    const QRegularExpression ours(QStringLiteral("^\\.%1\\.[A-Za-z0-9]{6}(\\.[A-Za-z0-9]{6})?$")
                                      .arg(QRegularExpression::escape(info.fileName())));
    const QDir folder = info.absoluteDir();
    const QString start = QStringLiteral(".") + info.fileName() + QStringLiteral(".");
    for (const QFileInfo &left : folder.entryInfoList({start + u'*'}, QDir::Files | QDir::Hidden | QDir::System))
        if (!left.isSymLink() && left.isFile() && ours.match(left.fileName()).hasMatch())
            QFile::remove(left.absoluteFilePath());
}

} // namespace

DocumentFileResult writeDocumentFile(TextControl &control, const QString &path)
{
    DocumentFileResult result;
    const DocumentFormat format = saveFormatFor(path);
    const QString target = linkTarget(path);
    SideFile side(target);
    QString reason;
    if (!side.open(&reason)) {
        result.message = withReason((format == FormatNative ? msg::CantOpen : msg::CantSave) + path, reason);
        return result;
    }

    bool ok = false;
    if (format == FormatNative) {
        PageSetupRecord page;
        copyPageOf(control, page);
        const QByteArray header = encodeNativeHeader(page);
        ok = side.file().write(header) == header.size() && side.file().flush();
        if (!ok)
            reason = QStringLiteral("cannot write %1: %2").arg(side.name(), side.file().errorString());
        side.file().close();
        if (ok && !control.Save(side.name(), NativeHeaderSize)) {
            ok = false;
            reason = control.lastError();
        }
    } else {
        side.file().close();
        if (format != FormatText) {
            control.setLoadSaveAttribute(0, control.PageWidth());
            control.setLoadSaveAttribute(1, control.PageHeight());
            control.setLoadSaveAttribute(2, control.PageMarginL());
            control.setLoadSaveAttribute(3, control.PageMarginT());
            control.setLoadSaveAttribute(4, control.PageMarginR());
            control.setLoadSaveAttribute(5, control.PageMarginB());
        }
        ok = control.Save(side.name(), 0, format);
        if (!ok)
            reason = control.lastError();
    }
    if (!ok || !side.commit(&reason)) {
        // the reason names the file the user chose, not the scratch file beside it
        result.message = withReason(msg::CantSave + path, reason.replace(side.name(), path));
        return result;
    }
    removeLeftScratchFiles(target);
    result.ok = true;
    return result;
}

} // namespace editor
