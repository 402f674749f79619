#pragma once
// The private folder in which one layout save draws its two pictures, in the system temporary
// folder (TMPDIR, else /tmp): only this process can enter it, and other users of the shared
// folder can neither read, replace nor foresee it. The files and the folder go when the object
// does, however the save ends; a process killed meanwhile leaves them, so the folder is named
// with the process id ("zarn-layout-pictures-<pid>-" and six random characters), and every later
// workbook save, of a layout or of masterdata, removes the folders that no save uses any more
// and that hold nothing but their pictures. While in use the folder is held by an exclusive
// advisory lock, from an instant after it was made until it is gone, which is what tells a
// live save's folder to every sweep, also one that cannot see the saving process (another
// process namespace, where its id may be that of a running process or even of the sweeping
// one, or another host sharing the temporary folder); its age keeps it in the instant before
// the lock is taken, and where the file system has no locks on folders, every sweep keeps it,
// since none can tell whether it is in use.
#include <string>

class TqLayoutPictureFolder {
public:
    // `pictureName` is the file name part of the two pictures (gLayoutPictureName).
    explicit TqLayoutPictureFolder(const std::wstring& pictureName);
    ~TqLayoutPictureFolder();
    TqLayoutPictureFolder(const TqLayoutPictureFolder&) = delete;
    TqLayoutPictureFolder& operator=(const TqLayoutPictureFolder&) = delete;

    bool qMade() const { return qMade_; }
    std::wstring gPlanPath() const;
    std::wstring gViewPath() const;

private:
    bool qMade_ = false;
    std::string folder_;
    std::string plan_;
    std::string view_;
    int lockFd_ = -1;  // the open folder, locked
};

// Removes from the system temporary folder the picture folders, and what they hold, that saves
// of this user left when they were killed. A folder whose lock is held or cannot be taken
// stays, whatever process id its name carries, and so does one of another user, one that is
// young or holds a young file (qTemporaryYoung), one that holds anything but the pictures of
// the process its name carries (regular files named as its saves name them, each empty or
// beginning as a BMP file), and anything that is not a folder; failures are ignored.
void oRemoveDeadLayoutPictureFolders();
