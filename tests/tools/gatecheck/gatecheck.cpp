// Finds, in the program's sources as the compiler reads them, every call and construction
// that opens, writes, makes, removes, registers, parses or serves something on its own,
// reads a reply or a socket, or hands a path or an address to another program: by the
// function or type it reaches, never by how it is spelled. Besides the table of those, a
// library's or the system's function whose declaration takes a file's path or an address
// is named wherever it is called (givenAPath). It parses the translation units of the build's
// compile database with libclang (the libraries' unity sources included, so every file
// is read once with the flags it is built with) and prints one line per finding:
//
//   <rule> TAB <file> TAB <line> TAB <enclosing function> TAB <what>
//
// The rules are the gates' (see the table in tests/common/boundary/tst_gates.cpp, which
// runs this tool and decides which findings are the gates' own or named exceptions).
//
//   gatecheck <source root> <build folder> [-j <jobs>] [--fixture <file>...]
//
// Without --fixture it reads every translation unit whose source lies under <source
// root>/src or <build folder>/src and reports what stands in <source root>/src. With
// --fixture it reads the given files instead, with the include folders and definitions
// of all the program's units, and reports what stands in them as well. Exit status 0
// when every unit was read, 2 when one could not be (the compiler's errors on stderr):
// code the compiler cannot read is code the check cannot vouch for.
#include <clang-c/CXCompilationDatabase.h>
#include <clang-c/Index.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------
// What is matched. A member is matched on its class or any class derived from it, so a
// subclass, a pointer or a reference reaches the same row; a free function by its
// qualified name, whichever namespace or using-declaration brought it in.

enum Direction { Reads = 1, Writes = 2 };

struct MemberRule
{
    const char *rule;
    const char *className;
    std::vector<const char *> methods; // "" for its constructors
    const char *what;
    // Which overloads count: all; those whose first parameter is a path (a string), given
    // no constant resource path; of those, the ones that also take a file format second
    // (settings in a file, not under an organisation's name); those not given bytes first.
    enum Takes { Anything, Path, PathAndFormat, NoBytes } takes = Anything;
};

const std::vector<MemberRule> &memberRules()
{
    static const std::vector<MemberRule> rules{
        // Files: copies, renames, links and removals, static and member alike.
        {"write", "QFile", {"copy", "rename", "link", "remove"}, "a file copied, renamed, linked or removed"},
        {"write", "QImageWriter", {"", "setFileName"}, "an image writer given a path", MemberRule::Path},
        {"write", "QImage", {"save"}, "an image saved to a path", MemberRule::Path},
        {"write", "QPixmap", {"save"}, "a picture saved to a path", MemberRule::Path},
        {"write", "", {"writeFileSafely", "writeFileWhole", "copyDirectoryTree", "copyThirdPartyLibrary"},
         "a file written by the save helpers"},
        {"write", "BcFileBatch", {"write"}, "a file written by the save helpers' batch"},
        {"write", "QFile", {"moveToTrash"}, "a file moved to the trash"},
        {"write", "QDir", {"rename", "remove", "removeRecursively", "rmdir", "rmpath"}, "a file or folder renamed or removed through a folder"},
        {"write", "QDir", {"mkdir", "mkpath"}, "a folder made through a folder"},
        {"write", "QTemporaryFile", {"createNativeFile"}, "a file copied into a new temporary file"},
        {"write", "QTemporaryDir", {""}, "a temporary folder made at a path", MemberRule::Path},
        {"write", "QLocalServer", {"listen", "removeServer"}, "a local socket's file made or removed by its name",
         MemberRule::Path},
        {"write", "QFileDevice", {"resize", "setPermissions"}, "a file's size or permissions changed"},
        {"write", "QLockFile", {""}, "a lock file made at a path"},
        {"write", "QSettings", {""}, "settings kept in a file at a path", MemberRule::PathAndFormat},
        {"read", "QImageReader", {"", "setFileName"}, "an image reader given a path", MemberRule::Path},
        {"read", "QImage", {"", "load"}, "an image read from a path", MemberRule::Path},
        {"read", "QPixmap", {"", "load"}, "a picture read from a path", MemberRule::Path},
        {"read", "QMovie", {"", "setFileName"}, "a movie read from a path", MemberRule::Path},
        {"read", "QSvgRenderer", {"", "load"}, "a drawing read from a path", MemberRule::Path},
        // The standard library's files and the system's calls.
        {"system", "std::basic_ifstream", {"", "open"}, "a standard file stream"},
        {"system", "std::basic_ofstream", {"", "open"}, "a standard file stream"},
        {"system", "std::basic_fstream", {"", "open"}, "a standard file stream"},
        {"system", "std::basic_filebuf", {"open"}, "a standard file buffer"},
        {"system", "", {"open", "open64", "openat", "openat64", "creat", "creat64", "fopen", "fopen64", "freopen", "freopen64"},
         "a file opened by the system's call"},
        {"system", "", {"rename", "renameat", "renameat2", "remove", "unlink", "unlinkat", "link", "linkat", "symlink", "symlinkat",
                        "truncate", "truncate64"},
         "a file renamed, linked or removed by the system's call"},
        {"system", "", {"chmod", "lchmod", "fchmodat", "chown", "lchown", "fchownat"},
         "a file's permissions or owner changed by the system's call"},
        {"system", "", {"mkdir", "mkdirat", "rmdir", "mkfifo", "mkfifoat", "mknod", "mknodat"},
         "a folder or special file made or removed by the system's call"},
        {"system", "", {"mkstemp", "mkstemp64", "mkstemps", "mkostemp", "mkostemps", "mkdtemp", "mktemp", "tmpfile", "tmpfile64",
                        "tmpnam", "tempnam"},
         "a temporary file or folder made by the system's call"},
        {"system", "std::filesystem",
         {"copy", "copy_file", "copy_symlink", "rename", "remove", "remove_all", "create_symlink", "create_hard_link",
          "create_directory_symlink", "resize_file", "permissions", "create_directory", "create_directories"},
         "a file changed through the standard file system library"},
        // The libraries' own openers: each opens the path it is given itself, around every gate.
        {"library", "QuaZip", {"", "setZipName"}, "a package opened by its path", MemberRule::Path},
        {"library", "JlCompress", {"*"}, "a package packed or unpacked by its path"},
        {"library", "", {"TIFFOpen", "TIFFOpenW", "TIFFOpenExt", "TIFFOpenWExt"}, "a TIFF image opened by its path"},
        {"library", "", {"cmsOpenProfileFromFile", "cmsOpenProfileFromFileTHR", "cmsSaveProfileToFile", "cmsOpenIOhandlerFromFile",
                         "cmsIT8LoadFromFile", "cmsIT8SaveToFile", "cmsCreateDeviceLinkFromCubeFile", "cmsCreateDeviceLinkFromCubeFileTHR"},
         "a colour profile read or written by its path"},
        {"library", "QTranslator", {"load"}, "a translation loaded from a path", MemberRule::NoBytes},
        {"library", "QFontDatabase", {"addApplicationFont"}, "a font loaded from a path", MemberRule::Path},
        {"library", "QIcon", {"", "addFile"}, "an icon read from a path", MemberRule::Path},
        {"library", "QPluginLoader", {"", "setFileName", "load", "instance"}, "code loaded from a path"},
        {"library", "QLibrary", {"", "setFileName", "setFileNameAndVersion", "load", "resolve"}, "code loaded from a path"},
        {"library", "", {"dlopen", "dlmopen"}, "code loaded from a path"},
        // Other programs run.
        {"process", "QProcess", {"start", "startDetached", "execute", "startCommand", "open"}, "another program run"},
        {"process", "", {"system", "popen", "execl", "execle", "execlp", "execv", "execve", "execvp", "execvpe", "fexecve",
                         "posix_spawn", "posix_spawnp"},
         "another program run by the system's call"},
        // Paths registered with a library, which then reads what lies there by itself.
        {"register", "QResource", {"registerResource", "unregisterResource"}, "a resource file registered by its path",
         MemberRule::Path},
        {"register", "QDir", {"addSearchPath", "setSearchPaths"}, "a folder registered as a search path"},
        {"register", "QCoreApplication", {"addLibraryPath", "setLibraryPaths"}, "a folder registered to load code from"},
        {"register", "QIcon", {"setThemeSearchPaths", "setFallbackSearchPaths"}, "a folder registered to find icons in"},
        {"register", "QSettings", {"setPath"}, "a folder registered to keep settings in"},
        {"register", "QWebEngineProfile", {"setPersistentStoragePath", "setCachePath", "setDownloadPath"},
         "a folder handed to the browser engine to keep its files in"},
        // Paths and addresses handed to another program, which opens them by itself.
        {"hand", "QDesktopServices", {"openUrl"}, "a path or address handed to the desktop's program for it"},
        {"hand", "QWebEngineView", {"load", "setUrl"}, "an address handed to the browser engine"},
        {"hand", "QWebEnginePage", {"load", "setUrl"}, "an address handed to the browser engine"},
        {"hand", "BcBrowserView", {"load", "setHtml"}, "an address handed to the browser engine through the program's view"},
        // Bytes from a raw socket, read by the system's call.
        {"reply", "", {"recv", "recvfrom", "recvmsg", "recvmmsg"}, "a socket's bytes read by the system's call"},
        {"reply", "QUdpSocket", {"readDatagram", "receiveDatagram"}, "a datagram read from a socket"},
        // Outside documents.
        {"xml", "QDomDocument", {"setContent"}, "XML parsed into a document"},
        {"xml", "QXmlStreamReader", {"", "addData", "setDevice"}, "an XML stream reader made or fed"},
        {"xml", "QXmlSimpleReader", {"parse", "parseContinue"}, "XML parsed by the simple reader"},
        {"xml", "QJsonDocument", {"fromJson"}, "JSON parsed into a document"},
        // The preview server's registrations and what its window is offered.
        {"serve", "BcHttpServer", {"setPrefix", "setPackage", "addOpenedFile", "hold"}, "a folder or package registered with the server"},
        {"offer", "BcWebServerDialog", {"addBasePath", "addProjectFolder", "addPackagePath"},
         "a folder or package offered to the server's window"},
    };
    return rules;
}

// Devices that are no files: opening them reaches no file system. Every other device opened
// through QIODevice::open (a QFile, a QSaveFile, a subclass, or a device the compiler only
// knows as a QIODevice) counts as a file.
const std::set<std::string> &nonFileDevices()
{
    static const std::set<std::string> names{"QBuffer", "QProcess", "QAbstractSocket", "QLocalSocket", "QNetworkReply",
                                             "QSerialPort", "QBluetoothSocket"};
    return names;
}

// Sockets whose bytes come from another program, read as they arrive.
const std::set<std::string> &socketClasses()
{
    static const std::set<std::string> names{"QAbstractSocket", "QLocalSocket"};
    return names;
}

const std::set<std::string> &replyReads()
{
    static const std::set<std::string> names{"read", "readAll", "readLine", "peek", "getChar", "readLineInto", "skip"};
    return names;
}

// The system's calls by number (syscall(SYS_openat2, ...)), for the calls above that have
// no wrapper of their own.
const std::set<long long> &fileSyscalls()
{
    static const std::set<long long> numbers{
#ifdef SYS_open
        SYS_open,
#endif
#ifdef SYS_creat
        SYS_creat,
#endif
#ifdef SYS_rename
        SYS_rename,
#endif
#ifdef SYS_unlink
        SYS_unlink,
#endif
#ifdef SYS_link
        SYS_link,
#endif
#ifdef SYS_symlink
        SYS_symlink,
#endif
#ifdef SYS_renameat2
        SYS_renameat2,
#endif
#ifdef SYS_mkdir
        SYS_mkdir,
#endif
#ifdef SYS_rmdir
        SYS_rmdir,
#endif
#ifdef SYS_mknod
        SYS_mknod,
#endif
        SYS_mkdirat, SYS_mknodat,
#ifdef SYS_openat2
        SYS_openat2,
#else
        437,
#endif
        SYS_openat, SYS_renameat, SYS_unlinkat, SYS_linkat, SYS_symlinkat, SYS_truncate,
    };
    return numbers;
}

// Functions that take a path or an address and reach no file by it: they work the name
// out, or ask the file system what lies there (its kind, size, times, listing) without
// reading or changing it. A class's name stands for its members and those of the classes
// derived from it; a name ending in "::" for every free function of that namespace.
struct PathOnly
{
    const char *name;
    const char *why;
};

const std::vector<PathOnly> &pathsOnly()
{
    static const std::vector<PathOnly> names{
        {"QDir", "a folder's name worked out, or its entries and their kinds listed"},
        {"QFileInfo", "a file's name worked out, or what the file system says of it"},
        {"QDirIterator", "a folder's entries listed"},
        {"QStorageInfo", "what the file system holding a path says of itself"},
        {"QStandardPaths", "the desktop's folders named, or a file looked for in them"},
        {"QUrl", "an address worked out"},
        {"QUrlQuery", "an address's query worked out"},
        {"QVariant", "a value held"},
        {"QFileDialog", "the user's own choice of a file or folder, which the dialog lists"},
        {"QFileSystemWatcher", "a path watched for changes, nothing read"},
        {"QFile::encodeName", "a name worked out"},
        {"QFile::decodeName", "a name worked out"},
        {"QFile::exists", "what the file system says of a path"},
        {"QFile::permissions", "what the file system says of a path"},
        {"QFile::symLinkTarget", "where a link leads"},
        {"QTemporaryDir::filePath", "a name worked out"},
        {"QWidget::setWindowFilePath", "a file's name shown in a window's title"},
        {"QMessageLogger", "the name of the source file a log line comes from"},
        {"QJSEngine::evaluate", "the name a script is given in its messages; the script is the text given"},
        {"QDBusMessage", "an object's path on the message bus"},
        {"QMimeDatabase::mimeTypeForFileNameAndData", "a type told from a name and the bytes given"},
        {"QMediaPlayer::setSourceDevice", "the device given is played; the address only names it"},
        {"QNetworkRequest", "a request's address: what answers is read through the gate of replies, whatever its scheme"},
        {"QTextBrowser::anchorClicked", "a signal: the address a click gives"},
        {"QWebEnginePage::acceptNavigationRequest", "whether a navigation the page asks about may go on"},
        {"std::filesystem::path", "a path worked out"},
        {"std::filesystem::directory_entry", "a folder's entry"},
        {"std::filesystem::directory_iterator", "a folder's entries listed"},
        {"std::filesystem::recursive_directory_iterator", "a folder's entries listed"},
        {"std::filesystem::exists", "what the file system says of a path"},
        {"std::filesystem::status", "what the file system says of a path"},
        {"std::filesystem::symlink_status", "what the file system says of a path"},
        {"std::filesystem::is_directory", "what the file system says of a path"},
        {"std::filesystem::is_regular_file", "what the file system says of a path"},
        {"std::filesystem::is_symlink", "what the file system says of a path"},
        {"std::filesystem::file_size", "what the file system says of a path"},
        {"std::filesystem::canonical", "a path's real name"},
        {"std::filesystem::weakly_canonical", "a path's real name"},
        {"std::filesystem::absolute", "a path worked out"},
        {"std::filesystem::relative", "a path worked out"},
        {"std::filesystem::proximate", "a path worked out"},
        {"std::filesystem::equivalent", "whether two paths name one file"},
        {"std::filesystem::read_symlink", "where a link leads"},
        {"stat", "what the file system says of a path"},
        {"stat64", "what the file system says of a path"},
        {"lstat", "what the file system says of a path"},
        {"lstat64", "what the file system says of a path"},
        {"fstatat", "what the file system says of a path"},
        {"fstatat64", "what the file system says of a path"},
        {"statx", "what the file system says of a path"},
        {"statfs", "what the file system holding a path says of itself"},
        {"statvfs", "what the file system holding a path says of itself"},
        {"readlink", "where a link leads"},
        {"readlinkat", "where a link leads"},
        {"basename", "a path worked out"},
        {"dirname", "a path worked out"},
    };
    return names;
}

// Members of the classes above that do reach something by the path they are given.
const std::set<std::string> &stillNamed()
{
    static const std::set<std::string> names{"QDir::setCurrent"};
    return names;
}

// Whether a parameter's name says that it holds a file's or a folder's path or an address:
// one of its words (split at underscores, digits and capitals) is one of these.
bool namedLikeAPath(const std::string &name)
{
    static const std::set<std::string> words{"file", "files", "filename", "filenames", "fname", "filepath", "filepaths",
                                             "path", "paths", "pathname", "dir", "dirs", "dirname", "directory",
                                             "directories", "folder", "folders", "url", "urls", "localfile"};
    std::string word;
    const auto judge = [&]() {
        const bool found = !word.empty() && words.count(word) > 0;
        word.clear();
        return found;
    };
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '_' || (c >= '0' && c <= '9')) {
            if (judge())
                return true;
            continue;
        }
        if (c >= 'A' && c <= 'Z' && i > 0 && name[i - 1] >= 'a' && name[i - 1] <= 'z' && judge())
            return true;
        word += char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return judge();
}

// ---------------------------------------------------------------------------------------

std::string text(CXString s)
{
    const char *c = clang_getCString(s);
    std::string result = c ? c : "";
    clang_disposeString(s);
    return result;
}

bool isClassKind(CXCursorKind kind)
{
    return kind == CXCursor_ClassDecl || kind == CXCursor_StructDecl || kind == CXCursor_ClassTemplate
        || kind == CXCursor_ClassTemplatePartialSpecialization || kind == CXCursor_UnionDecl;
}

bool isFunctionKind(CXCursorKind kind)
{
    return kind == CXCursor_FunctionDecl || kind == CXCursor_CXXMethod || kind == CXCursor_Constructor
        || kind == CXCursor_Destructor || kind == CXCursor_ConversionFunction || kind == CXCursor_FunctionTemplate;
}

// The name as the code would qualify it: inline namespaces (std::__cxx11) left out, an
// anonymous namespace written "(anonymous)".
std::string qualifiedName(CXCursor cursor)
{
    std::vector<std::string> parts;
    for (CXCursor c = cursor; !clang_Cursor_isNull(c); c = clang_getCursorSemanticParent(c)) {
        const CXCursorKind kind = clang_getCursorKind(c);
        if (kind == CXCursor_TranslationUnit || clang_isInvalid(kind))
            break;
        if (kind == CXCursor_LinkageSpec || kind == CXCursor_UnexposedDecl)
            continue; // extern "C" { }
        if (kind == CXCursor_Namespace) {
            if (clang_Cursor_isInlineNamespace(c))
                continue;
            const std::string name = text(clang_getCursorSpelling(c));
            parts.push_back(name.empty() ? "(anonymous)" : name);
            continue;
        }
        std::string name = text(clang_getCursorSpelling(c));
        if (name.empty())
            name = "(anonymous)";
        const size_t arguments = name.find('<');
        if (arguments != std::string::npos && arguments > 0 && name.compare(0, 8, "operator") != 0)
            name.erase(arguments); // a class template's specialisation counts as the template
        parts.push_back(name);
    }
    std::string result;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        if (!result.empty())
            result += "::";
        result += *it;
    }
    return result;
}

// A function as its exception names it: qualified, with its parameters as declared (and
// const, for a member that is), so that an overload or a namesake elsewhere is another.
std::string signature(CXCursor cursor)
{
    if (!isFunctionKind(clang_getCursorKind(cursor)))
        return qualifiedName(cursor);
    const std::string parent = qualifiedName(clang_getCursorSemanticParent(cursor));
    std::string result = text(clang_getCursorDisplayName(cursor));
    if (!parent.empty())
        result = parent + "::" + result;
    if (clang_CXXMethod_isConst(cursor))
        result += " const";
    return result;
}

struct Finding
{
    std::string rule;
    std::string file;
    unsigned line = 0;
    unsigned column = 0;
    std::string function;
    std::string what;

    bool operator<(const Finding &o) const
    {
        return std::tie(file, line, column, rule, what) < std::tie(o.file, o.line, o.column, o.rule, o.what);
    }
};

struct Shared
{
    std::string sourceRoot; // ends with '/'
    std::set<std::string> fixtures; // absolute, real paths
    std::set<std::string> fixtureFolders; // what stands beside a fixture (an .inc it includes) is its too
    std::mutex mutex;
    std::set<Finding> findings;
    std::vector<std::string> errors;
};

class UnitWalker
{
public:
    UnitWalker(Shared &shared, CXTranslationUnit unit)
        : m_shared(shared)
        , m_unit(unit)
    {
    }

    void run()
    {
        walk(clang_getTranslationUnitCursor(m_unit));
        std::lock_guard<std::mutex> lock(m_shared.mutex);
        m_shared.findings.insert(m_found.begin(), m_found.end());
    }

private:
    Shared &m_shared;
    CXTranslationUnit m_unit;
    std::vector<CXCursor> m_stack;
    std::vector<std::string> m_functions;
    std::vector<Finding> m_found;
    std::unordered_map<CXFile, std::string> m_fileNames;
    std::map<std::string, std::set<std::string>> m_bases; // class -> itself and every base

    // Instantiations of templates: their code as the compiler made it for the types they
    // were given (a call on an object of a template parameter's type resolves there).
    struct Hit
    {
        std::string rule;
        std::string what;
    };
    // While a library's instantiation is read: what it reaches, reported where our code
    // used it.
    std::vector<Hit> *m_collect = nullptr;
    struct Seen
    {
        std::unordered_map<unsigned, std::vector<std::pair<CXCursor, size_t>>> index;
        std::vector<std::vector<Hit>> hits;
        // The place of a cursor seen before, or -1 after noting it.
        long long find(CXCursor c, bool insert)
        {
            std::vector<std::pair<CXCursor, size_t>> &bucket = index[clang_hashCursor(c)];
            for (const auto &entry : bucket)
                if (clang_equalCursors(entry.first, c))
                    return (long long)entry.second;
            if (insert) {
                bucket.emplace_back(c, hits.size());
                hits.emplace_back();
            }
            return -1;
        }
    };
    Seen m_ourInstantiations;
    Seen m_libraryInstantiations;

    // The file a cursor stands in (where a macro was used, for code a macro wrote),
    // relative to the source root when it is one of ours; empty when it is not.
    std::string ourFile(CXCursor cursor, unsigned *line = nullptr, unsigned *column = nullptr)
    {
        CXFile file = nullptr;
        unsigned l = 0, c = 0;
        clang_getExpansionLocation(clang_getCursorLocation(cursor), &file, &l, &c, nullptr);
        if (line)
            *line = l;
        if (column)
            *column = c;
        if (!file)
            return std::string();
        auto known = m_fileNames.find(file);
        if (known != m_fileNames.end())
            return known->second;
        std::string name = text(clang_getFileName(file));
        char *real = realpath(name.c_str(), nullptr);
        if (real) {
            name = real;
            std::free(real);
        }
        std::string ours;
        const size_t slash = name.rfind('/');
        if (m_shared.fixtures.count(name) || (slash != std::string::npos && m_shared.fixtureFolders.count(name.substr(0, slash))))
            ours = name;
        else if (name.compare(0, m_shared.sourceRoot.size(), m_shared.sourceRoot) == 0
                 && name.compare(m_shared.sourceRoot.size(), 4, "src/") == 0)
            ours = name.substr(m_shared.sourceRoot.size());
        m_fileNames.emplace(file, ours);
        return ours;
    }

    static CXChildVisitResult visitChild(CXCursor cursor, CXCursor, CXClientData data)
    {
        static_cast<UnitWalker *>(data)->walk(cursor);
        return CXChildVisit_Continue;
    }

    void walk(CXCursor cursor)
    {
        const CXCursorKind kind = clang_getCursorKind(cursor);
        // Declarations of the system's and Qt's headers hold nothing of ours (a template
        // of theirs used by our code is judged where it is used).
        if (clang_isDeclaration(kind) && !m_collect && ourFile(cursor).empty())
            return;
        const bool function = isFunctionKind(kind) && clang_isCursorDefinition(cursor);
        const bool variable = (kind == CXCursor_VarDecl || kind == CXCursor_FieldDecl) && m_functions.empty();
        if (function || variable)
            m_functions.push_back(signature(cursor));
        inspect(cursor, kind);
        m_stack.push_back(cursor);
        clang_visitChildren(cursor, &UnitWalker::visitChild, this);
        m_stack.pop_back();
        if (function || variable)
            m_functions.pop_back();
    }

    void report(CXCursor at, const std::string &rule, const std::string &what)
    {
        if (m_collect) {
            m_collect->push_back({rule, what});
            return;
        }
        Finding f;
        f.file = ourFile(at, &f.line, &f.column);
        if (f.file.empty())
            return;
        f.rule = rule;
        f.what = what;
        f.function = m_functions.empty() ? std::string("(file scope)") : m_functions.back();
        m_found.push_back(f);
    }

    // The class and every class it derives from, by qualified name.
    const std::set<std::string> &lineage(CXCursor cls)
    {
        CXCursor definition = clang_getCursorDefinition(cls);
        if (clang_Cursor_isNull(definition))
            definition = cls;
        const std::string name = qualifiedName(definition);
        auto known = m_bases.find(name);
        if (known != m_bases.end())
            return known->second;
        std::set<std::string> names{name};
        m_bases[name] = names; // guards against a cycle while the bases are read
        struct Bases
        {
            std::vector<CXCursor> found;
        } bases;
        clang_visitChildren(
            definition,
            [](CXCursor c, CXCursor, CXClientData d) {
                if (clang_getCursorKind(c) == CXCursor_CXXBaseSpecifier) {
                    const CXCursor base = clang_getTypeDeclaration(clang_getCanonicalType(clang_getCursorType(c)));
                    if (!clang_Cursor_isNull(base))
                        static_cast<Bases *>(d)->found.push_back(base);
                }
                return CXChildVisit_Continue;
            },
            &bases);
        for (CXCursor base : bases.found) {
            const std::set<std::string> &more = lineage(base);
            names.insert(more.begin(), more.end());
        }
        m_bases[name] = names;
        return m_bases[name];
    }

    bool derives(CXCursor cls, const std::string &name)
    {
        if (clang_Cursor_isNull(cls) || !isClassKind(clang_getCursorKind(cls)))
            return false;
        return lineage(cls).count(name) > 0;
    }

    bool derivesFromAny(CXCursor cls, const std::set<std::string> &names)
    {
        if (clang_Cursor_isNull(cls) || !isClassKind(clang_getCursorKind(cls)))
            return false;
        const std::set<std::string> &l = lineage(cls);
        return std::any_of(names.begin(), names.end(), [&](const std::string &n) { return l.count(n) > 0; });
    }

    static CXCursor classOfType(CXType type)
    {
        type = clang_getCanonicalType(type);
        while (type.kind == CXType_Pointer || type.kind == CXType_LValueReference || type.kind == CXType_RValueReference)
            type = clang_getCanonicalType(clang_getPointeeType(type));
        return clang_getTypeDeclaration(type);
    }

    static std::vector<CXCursor> children(CXCursor cursor)
    {
        std::vector<CXCursor> found;
        clang_visitChildren(
            cursor,
            [](CXCursor c, CXCursor, CXClientData d) {
                static_cast<std::vector<CXCursor> *>(d)->push_back(c);
                return CXChildVisit_Continue;
            },
            &found);
        return found;
    }

    // The class of the object a member is reached through (x.f, p->f); the member's own
    // class when it is reached through this or by its class's name.
    CXCursor objectClass(CXCursor reference, CXCursor member)
    {
        if (clang_getCursorKind(reference) == CXCursor_MemberRefExpr) {
            std::vector<CXCursor> kids = children(reference);
            // Through the conversions to the member's own class, to the object as written.
            while (!kids.empty()
                   && (clang_getCursorKind(kids.front()) == CXCursor_UnexposedExpr
                       || clang_getCursorKind(kids.front()) == CXCursor_ParenExpr)) {
                std::vector<CXCursor> inner = children(kids.front());
                if (inner.empty())
                    break;
                kids = inner;
            }
            if (!kids.empty()) {
                const CXCursor cls = classOfType(clang_getCursorType(kids.front()));
                if (!clang_Cursor_isNull(cls) && isClassKind(clang_getCursorKind(cls)))
                    return cls;
            }
        }
        return clang_getCursorSemanticParent(member);
    }

    // The type a value of the type is, a reference looked through.
    static CXType valueType(CXType type)
    {
        type = clang_getCanonicalType(type);
        if (type.kind == CXType_LValueReference || type.kind == CXType_RValueReference)
            type = clang_getCanonicalType(clang_getPointeeType(type));
        return type;
    }

    static bool isPathType(CXType type)
    {
        type = valueType(type);
        if (type.kind == CXType_Pointer) {
            const CXType pointee = clang_getCanonicalType(clang_getPointeeType(type));
            return pointee.kind == CXType_Char_S || pointee.kind == CXType_Char_U;
        }
        const std::string name = qualifiedName(clang_getTypeDeclaration(type));
        return name == "QString" || name == "QStringView" || name == "QLatin1String" || name == "QAnyStringView"
            || name == "std::basic_string" || name == "std::filesystem::path";
    }

    // A type a path or an address may be given in: a string of any kind, a string's bytes,
    // a C string, a path of the standard file system library; a URL apart (isUrlType).
    static bool isTextType(CXType type)
    {
        if (isPathType(type))
            return true;
        type = valueType(type);
        if (type.kind == CXType_Pointer || type.kind == CXType_ConstantArray || type.kind == CXType_IncompleteArray) {
            const CXType element = clang_getCanonicalType(type.kind == CXType_Pointer ? clang_getPointeeType(type)
                                                                                       : clang_getArrayElementType(type));
            return element.kind == CXType_Char_S || element.kind == CXType_Char_U || element.kind == CXType_SChar
                || element.kind == CXType_UChar || element.kind == CXType_WChar || element.kind == CXType_Char16
                || element.kind == CXType_Char32;
        }
        const std::string name = qualifiedName(clang_getTypeDeclaration(type));
        return name == "QByteArray" || name == "QByteArrayView" || name == "QUtf8StringView" || name == "QLatin1StringView"
            || name == "std::basic_string_view";
    }

    static bool isUrlType(CXType type)
    {
        return qualifiedName(clang_getTypeDeclaration(valueType(type))) == "QUrl";
    }

    static bool isFileSystemPath(CXType type)
    {
        return qualifiedName(clang_getTypeDeclaration(valueType(type))) == "std::filesystem::path";
    }

    static bool firstParameterIsPath(CXCursor function)
    {
        if (clang_Cursor_getNumArguments(function) < 1)
            return false;
        return isPathType(clang_getCursorType(clang_Cursor_getArgument(function, 0)));
    }

    // Whether the overload (and, for a call, what it is given) is one the rule counts.
    bool takes(const MemberRule &rule, CXCursor function, CXCursor call)
    {
        const int parameters = clang_Cursor_getNumArguments(function);
        switch (rule.takes) {
        case MemberRule::Anything: return true;
        case MemberRule::NoBytes: {
            if (parameters < 1)
                return true;
            const CXType first = clang_getCanonicalType(clang_getCursorType(clang_Cursor_getArgument(function, 0)));
            return first.kind != CXType_Pointer;
        }
        case MemberRule::PathAndFormat:
            if (parameters < 2
                || qualifiedName(clang_getTypeDeclaration(clang_getCanonicalType(clang_getCursorType(clang_Cursor_getArgument(function, 1)))))
                    != "QSettings::Format")
                return false;
            [[fallthrough]];
        case MemberRule::Path:
            return firstParameterIsPath(function) && (clang_Cursor_isNull(call) || !namesResource(call));
        }
        return true;
    }

    // Whether the path a call is given is a constant that begins with ":/" (or "qrc:/"):
    // Qt's name for the program's own compiled-in resources, which no one outside can
    // change. The string makers around the literal (QStringLiteral, QLatin1String, a
    // conversion) are looked through, a choice between two such constants is one, and a
    // path joined to one (":/icons/" + name) still begins with it.
    bool namesResource(CXCursor call)
    {
        return clang_Cursor_getNumArguments(call) >= 1 && isResource(clang_Cursor_getArgument(call, 0), 0);
    }

    bool isResource(CXCursor e, int depth)
    {
        if (depth > 32)
            return false;
        const CXCursorKind kind = clang_getCursorKind(e);
        if (kind == CXCursor_StringLiteral) {
            const std::string s = text(clang_getCursorSpelling(e));
            const size_t quote = s.find('"');
            return quote != std::string::npos && (s.compare(quote + 1, 2, ":/") == 0 || s.compare(quote + 1, 5, "qrc:/") == 0);
        }
        // The type a cast names (QString(...)) stands beside the expression cast.
        std::vector<CXCursor> kids = children(e);
        kids.erase(std::remove_if(kids.begin(), kids.end(), [](CXCursor c) { return !clang_isExpression(clang_getCursorKind(c)); }),
                   kids.end());
        if (kind == CXCursor_ConditionalOperator)
            return kids.size() == 3 && isResource(kids[1], depth + 1) && isResource(kids[2], depth + 1);
        if (kind == CXCursor_BinaryOperator)
            return !kids.empty() && isResource(kids.front(), depth + 1);
        if (kind == CXCursor_CallExpr) {
            static const std::set<std::string> makers{"qMakeStringPrivate", "fromLatin1", "fromUtf8", "QString",
                                                      "QLatin1String", "QLatin1StringView", "QStringView", "operator+"};
            const CXCursor callee = clang_getCursorReferenced(e);
            if (clang_Cursor_getNumArguments(e) >= 1 && makers.count(text(clang_getCursorSpelling(callee))))
                return isResource(clang_Cursor_getArgument(e, 0), depth + 1);
            if (clang_getCursorKind(callee) != CXCursor_ConversionFunction && clang_getCursorKind(callee) != CXCursor_Constructor)
                return false;
            // A value made from a resource's name (QUrl(u"qrc:/page.qml"_s)) names it.
            if (clang_getCursorKind(callee) == CXCursor_Constructor && clang_Cursor_getNumArguments(e) >= 1)
                return isResource(clang_Cursor_getArgument(e, 0), depth + 1);
        }
        return kids.size() == 1 && isResource(kids.front(), depth + 1);
    }

    // The modes an open asks for, when the compiler can tell them from the enumerators of
    // QIODevice's open mode in its argument, in any order, combined or spelled through any
    // class; Reads | Writes when it cannot (a variable, a parameter, no argument).
    int openDirections(CXCursor call)
    {
        if (clang_getCursorKind(call) != CXCursor_CallExpr || clang_Cursor_getNumArguments(call) < 1)
            return Reads | Writes;
        struct Modes
        {
            std::set<std::string> names;
            bool unknown = false;
        } modes;
        const auto judge = [](CXCursor c, CXCursor, CXClientData d) {
            auto *m = static_cast<Modes *>(d);
            const CXCursorKind kind = clang_getCursorKind(c);
            if (kind != CXCursor_DeclRefExpr && kind != CXCursor_MemberRefExpr)
                return CXChildVisit_Recurse;
            const CXCursor target = clang_getCursorReferenced(c);
            const CXCursorKind targetKind = clang_getCursorKind(target);
            const bool operation = targetKind == CXCursor_Constructor || targetKind == CXCursor_ConversionFunction
                || ((targetKind == CXCursor_FunctionDecl || targetKind == CXCursor_CXXMethod)
                    && text(clang_getCursorSpelling(target)).rfind("operator", 0) == 0);
            if (targetKind == CXCursor_EnumConstantDecl)
                m->names.insert(text(clang_getCursorSpelling(target)));
            else if (!operation)
                m->unknown = true; // a variable, a parameter, a field or a function's result
            return CXChildVisit_Recurse;
        };
        const CXCursor argument = clang_Cursor_getArgument(call, 0);
        judge(argument, argument, &modes);
        clang_visitChildren(argument, judge, &modes);
        if (modes.unknown)
            return Reads | Writes;
        int directions = 0;
        for (const char *r : {"ReadOnly", "ReadWrite"})
            if (modes.names.count(r))
                directions |= Reads;
        for (const char *w : {"WriteOnly", "ReadWrite", "Append", "Truncate", "NewOnly"})
            if (modes.names.count(w))
                directions |= Writes;
        return directions ? directions : Reads | Writes;
    }

    // The call a reference is the callee of, looking through the implicit conversions and
    // parentheses around it; a null cursor when the function is only named (its address
    // taken, a member pointer).
    CXCursor callOf(CXCursor reference, CXCursor function)
    {
        for (size_t i = m_stack.size(); i-- > 0;) {
            const CXCursor parent = m_stack[i];
            const CXCursorKind kind = clang_getCursorKind(parent);
            if (kind == CXCursor_UnexposedExpr || kind == CXCursor_ParenExpr)
                continue;
            if (kind == CXCursor_CallExpr && clang_equalCursors(clang_getCursorReferenced(parent), function)) {
                const std::vector<CXCursor> kids = children(parent);
                // The callee comes first among a call's children; a function named in an
                // argument of a call to itself is still only named.
                if (!kids.empty()) {
                    CXCursor first = kids.front();
                    while (clang_getCursorKind(first) == CXCursor_UnexposedExpr || clang_getCursorKind(first) == CXCursor_ParenExpr) {
                        if (clang_equalCursors(first, reference))
                            return parent;
                        const std::vector<CXCursor> inner = children(first);
                        if (inner.empty())
                            break;
                        first = inner.front();
                    }
                    if (clang_equalCursors(first, reference))
                        return parent;
                }
            }
            break;
        }
        return clang_getNullCursor();
    }

    // A function or constructor reached from our code: called, constructed, or only named.
    // True when a rule counted it (what it does inside is then what the rule said).
    bool reached(CXCursor at, CXCursor function, CXCursor call, CXCursor through)
    {
        const CXCursorKind kind = clang_getCursorKind(function);
        if (!isFunctionKind(kind))
            return false;
        const bool named = clang_Cursor_isNull(call);
        const std::string how = named ? " (named, not called: its address taken or passed on)" : "";
        const std::string name = text(clang_getCursorSpelling(function));
        const CXCursor parent = clang_getCursorSemanticParent(function);
        const CXCursorKind parentKind = clang_getCursorKind(parent);
        const bool member = isClassKind(parentKind);
        const CXCursor cls = member ? (clang_Cursor_isNull(through) ? parent : objectClass(through, function))
                                    : clang_getNullCursor();

        // QIODevice::open on a file, whatever the subclass and however it is reached.
        if (member && kind != CXCursor_Constructor && name == "open" && derives(parent, "QIODevice")
            && !derivesFromAny(cls, nonFileDevices()) && !derivesFromAny(parent, nonFileDevices())) {
            // A save file only writes; a temporary file is made new, so what it reads is
            // the program's own.
            const bool madeNew = derives(cls, "QSaveFile") || derives(parent, "QSaveFile") || derives(cls, "QTemporaryFile")
                || derives(parent, "QTemporaryFile");
            const int directions = madeNew ? Writes : named ? (Reads | Writes) : openDirections(call);
            const std::string device = qualifiedName(cls);
            if (directions & Reads)
                report(at, "read", "a " + device + " opened for reading" + how);
            if (directions & Writes)
                report(at, "write", "a " + device + " opened for writing" + how);
            return true;
        }
        // Reads of a reply's body, and of a raw socket's bytes.
        if (member && derives(parent, "QIODevice") && replyReads().count(name) && derives(cls, "QNetworkReply")) {
            report(at, "reply", "a reply's body read (" + name + ")" + how);
            return true;
        }
        if (member && derives(parent, "QIODevice") && replyReads().count(name) && derivesFromAny(cls, socketClasses())) {
            report(at, "reply", "a socket's bytes read (" + qualifiedName(cls) + "::" + name + ")" + how);
            return true;
        }
        if (!member && name == "syscall" && !named && clang_Cursor_getNumArguments(call) >= 1) {
            CXEvalResult value = clang_Cursor_Evaluate(clang_Cursor_getArgument(call, 0));
            const bool known = value && clang_EvalResult_getKind(value) == CXEval_Int;
            const long long number = known ? clang_EvalResult_getAsLongLong(value) : -1;
            if (value)
                clang_EvalResult_dispose(value);
            if (!known || fileSyscalls().count(number))
                report(at, "system", known ? "a file opened or changed by the system's call by number"
                                           : "a system call by a number the compiler cannot tell");
            return true;
        }
        bool counted = false;
        for (const MemberRule &rule : memberRules()) {
            const bool isCtor = kind == CXCursor_Constructor;
            const std::string wanted = isCtor ? std::string() : name;
            if (std::none_of(rule.methods.begin(), rule.methods.end(),
                             [&](const char *m) { return wanted == m || (!isCtor && std::strcmp(m, "*") == 0); }))
                continue;
            const std::string className = rule.className;
            bool matches = false;
            if (className.empty()) {
                // A free function of the global namespace (the C library's and the
                // system's calls, the save helpers).
                matches = !member && qualifiedName(function) == name;
            } else if (member) {
                matches = derives(parent, className) || derives(cls, className);
            } else {
                matches = qualifiedName(parent) == className;
            }
            if (!matches)
                continue;
            if (!takes(rule, function, named ? clang_getNullCursor() : call))
                continue;
            // Copies and moves of an object made elsewhere open nothing.
            if (isCtor && (clang_CXXConstructor_isCopyConstructor(function) || clang_CXXConstructor_isMoveConstructor(function)))
                continue;
            report(at, rule.rule, std::string(rule.what) + " (" + qualifiedName(function) + ")" + how);
            counted = true;
        }
        if (!counted)
            counted = givenAPath(at, function, named ? clang_getNullCursor() : call, how);
        return counted;
    }

    // A function of a library or of the system whose declaration, as the compiler reads
    // it, takes a file's path or an address: a parameter of a string, C string or path
    // type whose name says it holds a file, a path, a folder or a URL, or a parameter of
    // the URL type whatever its name (or with none). Whatever it does with what lies
    // there, it does around every gate, unless it only works out or asks about a name
    // (pathsOnly). Our own functions are judged by what they reach in turn.
    bool givenAPath(CXCursor at, CXCursor function, CXCursor call, const std::string &how)
    {
        const CXCursorKind kind = clang_getCursorKind(function);
        if (!ourFile(function).empty() || kind == CXCursor_Destructor || kind == CXCursor_ConversionFunction)
            return false;
        if (kind == CXCursor_Constructor
            && (clang_CXXConstructor_isCopyConstructor(function) || clang_CXXConstructor_isMoveConstructor(function)))
            return false;
        const std::string name = text(clang_getCursorSpelling(function));
        if (name.compare(0, 8, "operator") == 0)
            return false; // comparing, hashing or streaming a name reaches nothing
        const CXCursor parent = clang_getCursorSemanticParent(function);
        const bool member = isClassKind(clang_getCursorKind(parent));
        const std::string owner = member ? qualifiedName(parent) : std::string();
        const std::string qualified = qualifiedName(function);
        for (const PathOnly &only : stillNamed().count(qualified) ? std::vector<PathOnly>() : pathsOnly()) {
            const std::string n = only.name;
            const bool space = n.size() > 2 && n.compare(n.size() - 2, 2, "::") == 0;
            const bool leftOut = member ? (owner == n || derives(parent, n) || qualified == n)
                                        : (qualified == n || (space && qualified.compare(0, n.size(), n) == 0));
            if (leftOut)
                return false;
        }
        // A member of a class template's specialisation is read as the library declared
        // it: a parameter of the template's own type (QList<QUrl>::append's) takes
        // whatever it is given, no path.
        CXCursor declared = clang_getSpecializedCursorTemplate(function);
        if (!clang_Cursor_isNull(declared) && clang_getCursorKind(declared) == CXCursor_FunctionTemplate)
            return false; // takes what it is given: its code, read where it is made, shows what it reaches
        if (clang_Cursor_isNull(declared))
            declared = function;
        const int parameters = clang_Cursor_getNumArguments(declared);
        for (int i = 0; i < parameters; ++i) {
            const CXCursor parameter = clang_Cursor_getArgument(declared, unsigned(i));
            const CXType type = clang_getCursorType(parameter);
            const std::string parameterName = text(clang_getCursorSpelling(parameter));
            // A parameter the declaration leaves unnamed is named by its function
            // (QPrinter::setOutputFileName(const QString &)).
            const bool saysPath = isTextType(type) && namedLikeAPath(parameterName.empty() ? name : parameterName);
            if (!isUrlType(type) && !isFileSystemPath(type) && !saysPath)
                continue;
            // The program's own compiled-in resources are no outside file.
            if (!clang_Cursor_isNull(call) && i < clang_Cursor_getNumArguments(call)
                && isResource(clang_Cursor_getArgument(call, unsigned(i)), 0))
                continue;
            report(at, "path",
                   "a function given a path or an address (" + qualified + ", its parameter "
                       + (parameterName.empty() ? "of type " + text(clang_getTypeSpelling(type)) : "'" + parameterName + "'") + ")" + how);
            return true;
        }
        return false;
    }

    // A function reached that the compiler made from a template for the types it was given:
    // its code is read as made. Our own template's is judged where it stands, in the
    // template's name; a library's (std::make_unique, a container's emplace) is judged
    // by what it reaches, reported where our code reached it.
    void instantiated(CXCursor site, CXCursor function)
    {
        if (!isFunctionKind(clang_getCursorKind(function)))
            return;
        const CXCursor pattern = clang_getSpecializedCursorTemplate(function);
        if (clang_Cursor_isNull(pattern))
            return;
        const CXCursor definition = clang_getCursorDefinition(function);
        if (clang_Cursor_isNull(definition) || clang_equalCursors(definition, pattern))
            return;
        if (!ourFile(pattern).empty()) {
            if (m_ourInstantiations.find(definition, true) >= 0)
                return;
            std::vector<Hit> *collecting = m_collect;
            m_collect = nullptr;
            // A generic lambda's code counts as the function's that holds it, as the
            // lambda's own does.
            const std::string parent = text(clang_getCursorSpelling(clang_getCursorSemanticParent(pattern)));
            const bool lambda = parent.empty() || parent.rfind("(lambda", 0) == 0 || parent.rfind("(unnamed", 0) == 0;
            m_functions.push_back(lambda && !m_functions.empty() ? m_functions.back() : signature(pattern));
            visitBody(definition);
            m_functions.pop_back();
            m_collect = collecting;
            return;
        }
        long long known = m_libraryInstantiations.find(definition, true);
        if (known < 0) {
            // Read once; a cycle through itself meanwhile finds it empty.
            known = (long long)m_libraryInstantiations.hits.size() - 1;
            std::vector<Hit> found;
            std::vector<Hit> *collecting = m_collect;
            m_collect = &found;
            visitBody(definition);
            m_collect = collecting;
            std::vector<Hit> unique;
            for (const Hit &hit : found) {
                if (std::none_of(unique.begin(), unique.end(),
                                 [&](const Hit &h) { return h.rule == hit.rule && h.what == hit.what; }))
                    unique.push_back(hit);
            }
            m_libraryInstantiations.hits[size_t(known)] = unique;
        }
        const std::vector<Hit> hits = m_libraryInstantiations.hits[size_t(known)];
        for (const Hit &hit : hits) {
            // Named once, by the library's function our code called.
            if (m_collect)
                m_collect->push_back(hit);
            else
                report(site, hit.rule, hit.what + " through " + qualifiedName(pattern));
        }
    }

    void visitBody(CXCursor definition)
    {
        m_stack.push_back(definition);
        clang_visitChildren(definition, &UnitWalker::visitChild, this);
        m_stack.pop_back();
    }

    // A method named in a string, the way QMetaObject::invokeMethod, SLOT() and the
    // meta-object's look-ups reach it: the registrations may not be reached so either.
    void namedInString(CXCursor literal)
    {
        // The literal as written, quotes and prefix included (u"...", u8"...").
        std::string s = text(clang_getCursorSpelling(literal));
        const size_t open = s.find('"');
        if (open == std::string::npos || s.size() < open + 2 || s.back() != '"')
            return;
        s = s.substr(open + 1, s.size() - open - 2);
        if (!s.empty() && s[0] >= '0' && s[0] <= '9')
            s.erase(0, 1);
        const size_t paren = s.find('(');
        if (paren != std::string::npos)
            s.erase(paren);
        for (const MemberRule &rule : memberRules()) {
            if (std::strcmp(rule.rule, "serve") != 0 && std::strcmp(rule.rule, "offer") != 0)
                continue;
            for (const char *m : rule.methods) {
                if (s == m)
                    report(literal, rule.rule,
                           std::string(rule.what) + " (" + rule.className + "::" + m + ", named in a string: invokeMethod, SLOT)");
            }
        }
    }

    void inspect(CXCursor cursor, CXCursorKind kind)
    {
        switch (kind) {
        case CXCursor_CallExpr: {
            const CXCursor target = clang_getCursorReferenced(cursor);
            if (clang_Cursor_isNull(target))
                return;
            const std::vector<CXCursor> kids = children(cursor);
            CXCursor through = clang_getNullCursor();
            if (!kids.empty() && clang_getCursorKind(kids.front()) == CXCursor_MemberRefExpr)
                through = kids.front();
            if (!reached(cursor, target, cursor, through))
                instantiated(cursor, target);
            return;
        }
        case CXCursor_DeclRefExpr:
        case CXCursor_MemberRefExpr: {
            const CXCursor target = clang_getCursorReferenced(cursor);
            if (clang_Cursor_isNull(target)) {
                unresolved(cursor);
                return;
            }
            if (!clang_Cursor_isNull(callOf(cursor, target)))
                return; // counted with its call
            if (!reached(cursor, target, clang_getNullCursor(), kind == CXCursor_MemberRefExpr ? cursor : clang_getNullCursor()))
                instantiated(cursor, target);
            return;
        }
        case CXCursor_OverloadedDeclRef: {
            // A name in a template that the compiler resolves only where it is used:
            // judged by every function it may be.
            const unsigned count = clang_getNumOverloadedDecls(cursor);
            for (unsigned i = 0; i < count; ++i)
                reached(cursor, clang_getOverloadedDecl(cursor, i), clang_getNullCursor(), clang_getNullCursor());
            return;
        }
        case CXCursor_StringLiteral:
            namedInString(cursor);
            return;
        case CXCursor_UnexposedExpr:
        case CXCursor_CStyleCastExpr:
        case CXCursor_CXXStaticCastExpr:
        case CXCursor_CXXReinterpretCastExpr:
            replyAsDevice(cursor);
            return;
        default:
            return;
        }
    }

    // A reply handed on as a plain device (to a stream, a parser, a reader): whatever
    // takes it reads its body around the gate.
    void replyAsDevice(CXCursor cast)
    {
        // The object of a member call is judged by the member (a reply's bytesAvailable()
        // reads nothing).
        if (!m_stack.empty() && clang_getCursorKind(m_stack.back()) == CXCursor_MemberRefExpr)
            return;
        const CXType to = clang_getCanonicalType(clang_getCursorType(cast));
        if (to.kind != CXType_Pointer && to.kind != CXType_LValueReference && to.kind != CXType_Record)
            return;
        const CXCursor target = classOfType(to);
        if (clang_Cursor_isNull(target) || qualifiedName(target) != "QIODevice")
            return;
        // A device given as const can be asked about but not read (a signal's sender).
        if (to.kind != CXType_Record && clang_isConstQualifiedType(clang_getPointeeType(to)))
            return;
        const std::vector<CXCursor> kids = children(cast);
        if (kids.empty())
            return;
        const CXType from = clang_getCanonicalType(clang_getCursorType(kids.back()));
        const CXCursor source = classOfType(from);
        if (!clang_Cursor_isNull(source) && qualifiedName(source) != "QIODevice" && derives(source, "QNetworkReply"))
            report(cast, "reply", "a reply handed on as a plain device (" + qualifiedName(source) + " as QIODevice)");
        else if (!clang_Cursor_isNull(source) && qualifiedName(source) != "QIODevice" && derivesFromAny(source, socketClasses()))
            report(cast, "reply", "a socket handed on as a plain device (" + qualifiedName(source) + " as QIODevice)");
    }

    // A member call in a template on an object whose type is known only where the
    // template is used: judged by its name.
    void unresolved(CXCursor reference)
    {
        if (clang_getCursorKind(reference) != CXCursor_MemberRefExpr)
            return;
        const std::string name = text(clang_getCursorSpelling(reference));
        std::set<std::string> rules;
        if (name == "open")
            rules = {"read", "write"};
        for (const MemberRule &rule : memberRules()) {
            if (!*rule.className)
                continue;
            for (const char *m : rule.methods)
                if (*m && name == m)
                    rules.insert(rule.rule);
        }
        for (const std::string &rule : rules)
            report(reference, rule, "a member " + name + " called in a template on an object of a type known only where it is used");
    }
};

// ---------------------------------------------------------------------------------------
// The compile database.

struct Unit
{
    std::string file;
    std::vector<std::string> arguments; // what the parser needs: definitions, include folders, standard
    // The lines of the header CMake precompiles for it (GCC's .gch cannot serve clang): the
    // check makes clang's own of them, once for each set of definitions.
    std::vector<std::string> prefix;
    std::string prefixKey;
};

bool startsWith(const std::string &s, const char *prefix)
{
    return s.rfind(prefix, 0) == 0;
}

std::vector<std::string> includeLines(const std::string &wrapper)
{
    std::vector<std::string> lines;
    std::ifstream in(wrapper);
    std::string line;
    while (std::getline(in, line)) {
        if (line.find("#include ") != std::string::npos)
            lines.push_back(line);
    }
    return lines;
}

Unit makeUnit(const std::string &file, const std::vector<std::string> &command)
{
    Unit unit;
    unit.file = file;
    std::vector<std::string> &result = unit.arguments;
    for (size_t i = 1; i < command.size(); ++i) {
        const std::string &a = command[i];
        const bool next = i + 1 < command.size();
        if (startsWith(a, "-D") || startsWith(a, "-U") || startsWith(a, "-std=")) {
            result.push_back(a);
            if ((a == "-D" || a == "-U") && next)
                result.push_back(command[++i]);
            unit.prefixKey += result.back() + "\n";
        } else if (startsWith(a, "-I")) {
            result.push_back(a);
            if (a == "-I" && next)
                result.push_back(command[++i]);
        } else if ((a == "-isystem" || a == "-iquote" || a == "-idirafter") && next) {
            result.push_back(a);
            result.push_back(command[++i]);
        } else if (a == "-include" && next) {
            const std::string header = command[++i];
            if (header.find("cmake_pch") != std::string::npos) {
                for (const std::string &line : includeLines(header))
                    unit.prefix.push_back(line);
            } else {
                unit.prefix.push_back("#include \"" + header + "\"");
            }
        }
        // Everything else (optimisation, warnings, the compiler's own precompiled header
        // switches, output) changes nothing the check reads.
    }
    result.push_back("-w");
    for (const std::string &line : unit.prefix)
        unit.prefixKey += line + "\n";
    return unit;
}

std::vector<Unit> loadDatabase(const std::string &build)
{
    std::vector<Unit> units;
    CXCompilationDatabase_Error error = CXCompilationDatabase_NoError;
    CXCompilationDatabase database = clang_CompilationDatabase_fromDirectory(build.c_str(), &error);
    if (error != CXCompilationDatabase_NoError)
        return units;
    CXCompileCommands commands = clang_CompilationDatabase_getAllCompileCommands(database);
    const unsigned count = clang_CompileCommands_getSize(commands);
    for (unsigned i = 0; i < count; ++i) {
        CXCompileCommand command = clang_CompileCommands_getCommand(commands, i);
        const std::string directory = text(clang_CompileCommand_getDirectory(command));
        std::string file = text(clang_CompileCommand_getFilename(command));
        if (!file.empty() && file[0] != '/')
            file = directory + "/" + file;
        std::vector<std::string> arguments;
        const unsigned n = clang_CompileCommand_getNumArgs(command);
        for (unsigned a = 0; a < n; ++a)
            arguments.push_back(text(clang_CompileCommand_getArg(command, a)));
        units.push_back(makeUnit(file, arguments));
    }
    clang_CompileCommands_dispose(commands);
    clang_CompilationDatabase_dispose(database);
    return units;
}

std::string realPath(const std::string &path)
{
    char *real = realpath(path.c_str(), nullptr);
    if (!real)
        return path;
    std::string result = real;
    std::free(real);
    return result;
}

std::vector<const char *> argv(const std::vector<std::string> &arguments)
{
    std::vector<const char *> result;
    for (const std::string &a : arguments)
        result.push_back(a.c_str());
    return result;
}

// Clang's own precompiled header of a unit's prefix, made where the header lies (name.h
// beside it becomes name.pch); empty when it could not be made, and the unit then
// includes the header as text.
std::string precompile(CXIndex index, const Unit &unit, const std::string &header)
{
    {
        std::ofstream out(header);
        for (const std::string &line : unit.prefix)
            out << line << "\n";
    }
    std::vector<std::string> arguments = unit.arguments;
    arguments.insert(arguments.begin(), {"-x", "c++-header"});
    const std::vector<const char *> a = argv(arguments);
    CXTranslationUnit tu = nullptr;
    if (clang_parseTranslationUnit2(index, header.c_str(), a.data(), int(a.size()), nullptr, 0,
                                    CXTranslationUnit_ForSerialization | CXTranslationUnit_Incomplete, &tu)
            != CXError_Success
        || !tu)
        return std::string();
    const std::string pch = header.substr(0, header.size() - 2) + ".pch";
    const bool saved = clang_saveTranslationUnit(tu, pch.c_str(), clang_defaultSaveOptions(tu)) == CXSaveError_None;
    clang_disposeTranslationUnit(tu);
    return saved ? pch : std::string();
}

void parseUnit(Shared &shared, CXIndex index, const std::string &file, const std::vector<std::string> &arguments)
{
    const std::vector<const char *> a = argv(arguments);
    CXTranslationUnit unit = nullptr;
    const CXErrorCode code =
        clang_parseTranslationUnit2(index, file.c_str(), a.data(), int(a.size()), nullptr, 0, CXTranslationUnit_KeepGoing, &unit);
    if (code != CXError_Success || !unit) {
        std::lock_guard<std::mutex> lock(shared.mutex);
        shared.errors.push_back(file + ": the compiler could not read it (error " + std::to_string(int(code)) + ")");
        return;
    }
    std::vector<std::string> errors;
    const unsigned diagnostics = clang_getNumDiagnostics(unit);
    for (unsigned i = 0; i < diagnostics; ++i) {
        CXDiagnostic d = clang_getDiagnostic(unit, i);
        if (clang_getDiagnosticSeverity(d) >= CXDiagnostic_Error)
            errors.push_back(text(clang_formatDiagnostic(d, clang_defaultDiagnosticDisplayOptions())));
        clang_disposeDiagnostic(d);
    }
    if (!errors.empty()) {
        std::lock_guard<std::mutex> lock(shared.mutex);
        shared.errors.push_back(file + ": the compiler found errors; the check cannot vouch for what it could not read");
        shared.errors.insert(shared.errors.end(), errors.begin(), errors.end());
    }
    UnitWalker(shared, unit).run();
    clang_disposeTranslationUnit(unit);
}

// Runs work(index, i) for i below count on that many threads, each with its own index.
template<typename Work>
void inParallel(unsigned jobs, size_t count, Work work)
{
    std::atomic<size_t> next{0};
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < std::min<size_t>(jobs, count); ++t) {
        threads.emplace_back([&] {
            CXIndex index = clang_createIndex(0, 0);
            for (size_t i = next++; i < count; i = next++)
                work(index, i);
            clang_disposeIndex(index);
        });
    }
    for (std::thread &t : threads)
        t.join();
}

int usage()
{
    std::fprintf(stderr, "usage: gatecheck <source root> <build folder> [-j <jobs>] [--fixture <file>...]\n");
    return 64;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3)
        return usage();
    Shared shared;
    shared.sourceRoot = realPath(argv[1]) + "/";
    const std::string build = realPath(argv[2]);
    unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::string> fixtures;
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "-j") == 0 && i + 1 < argc)
            jobs = unsigned(std::max(1, std::atoi(argv[++i])));
        else if (std::strcmp(argv[i], "--fixture") == 0)
            continue;
        else if (argv[i][0] == '-')
            return usage();
        else
            fixtures.push_back(realPath(argv[i]));
    }
    shared.fixtures.insert(fixtures.begin(), fixtures.end());
    for (const std::string &f : fixtures)
        shared.fixtureFolders.insert(f.substr(0, f.rfind('/')));

    const std::vector<Unit> all = loadDatabase(build);
    if (all.empty()) {
        std::fprintf(stderr, "gatecheck: no compile database in %s (configure with CMAKE_EXPORT_COMPILE_COMMANDS)\n", build.c_str());
        return 2;
    }
    // The program's units: its sources, and the unity sources of its libraries, which
    // include them. What else the build generates (moc's and rcc's output) holds none of
    // our code.
    const std::string src = shared.sourceRoot + "src/";
    const std::string buildSrc = build + "/src/";
    std::vector<Unit> work;
    for (const Unit &unit : all) {
        const std::string file = realPath(unit.file);
        const std::string name = file.substr(file.rfind('/') + 1);
        if (startsWith(file, src.c_str()) || (startsWith(file, buildSrc.c_str()) && startsWith(name, "unity_")))
            work.push_back(unit);
    }
    if (!fixtures.empty()) {
        // One set of every unit's include folders and definitions serves each fixture,
        // whatever library its code would belong to; it includes what it uses itself.
        Unit fixture;
        std::set<std::string> seen;
        for (const Unit &unit : work) {
            const std::vector<std::string> &a = unit.arguments;
            for (size_t i = 0; i < a.size(); ++i) {
                const bool pair = (a[i] == "-isystem" || a[i] == "-iquote" || a[i] == "-idirafter" || a[i] == "-I"
                                   || a[i] == "-D" || a[i] == "-U")
                    && i + 1 < a.size();
                const std::string option = pair ? a[i] + " " + a[i + 1] : a[i];
                if (seen.insert(option).second) {
                    fixture.arguments.push_back(a[i]);
                    if (pair)
                        fixture.arguments.push_back(a[i + 1]);
                }
                i += pair ? 1 : 0;
            }
        }
        work.clear();
        for (const std::string &f : fixtures) {
            fixture.file = f;
            work.push_back(fixture);
        }
    }

    // One precompiled prefix for each set of definitions, made first, in parallel.
    char scratchTemplate[] = "/tmp/gatecheck-XXXXXX";
    const char *scratch = mkdtemp(scratchTemplate);
    std::map<std::string, size_t> prefixes;
    std::vector<const Unit *> prefixOwners;
    for (const Unit &unit : work) {
        if (!unit.prefix.empty() && prefixes.emplace(unit.prefixKey, prefixOwners.size()).second)
            prefixOwners.push_back(&unit);
    }
    std::vector<std::string> headers(prefixOwners.size()), pchs(prefixOwners.size());
    if (scratch) {
        inParallel(jobs, prefixOwners.size(), [&](CXIndex index, size_t i) {
            headers[i] = std::string(scratch) + "/prefix" + std::to_string(i) + ".h";
            pchs[i] = precompile(index, *prefixOwners[i], headers[i]);
        });
    }
    inParallel(jobs, work.size(), [&](CXIndex index, size_t i) {
        std::vector<std::string> arguments = work[i].arguments;
        if (!work[i].prefix.empty()) {
            const size_t p = prefixes[work[i].prefixKey];
            if (!pchs[p].empty())
                arguments.insert(arguments.end(), {"-include-pch", pchs[p]});
            else if (!headers[p].empty())
                arguments.insert(arguments.end(), {"-include", headers[p]});
        }
        parseUnit(shared, index, realPath(work[i].file), arguments);
    });
    for (size_t i = 0; i < headers.size(); ++i) {
        std::remove(headers[i].c_str());
        if (!pchs[i].empty())
            std::remove(pchs[i].c_str());
    }
    if (scratch)
        rmdir(scratch);

    for (const Finding &f : shared.findings)
        std::printf("%s\t%s\t%u\t%s\t%s\n", f.rule.c_str(), f.file.c_str(), f.line, f.function.c_str(), f.what.c_str());
    for (const std::string &e : shared.errors)
        std::fprintf(stderr, "%s\n", e.c_str());
    std::fprintf(stderr, "gatecheck: %zu translation units read, %zu findings\n", work.size(), shared.findings.size());
    return shared.errors.empty() ? 0 : 2;
}
