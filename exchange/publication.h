#pragma once

#include <string>
#include <string_view>

#include "exchange/system_calls.h"

// The claim folder of a message name: it stands beside the message from its claim until the
// message is deleted, on shares whose claims need one (see Publication). Its name starts with
// a dot, like every name of the programs' own that is no message.
std::string claim_folder_of(const std::string& path);
constexpr std::string_view claim_prefix = ".kz-claim-";

// The publication of a message file. The file is written whole into a private temporary file
// in its folder, created exclusively, and then published under its name in one step, so that
// no reader ever sees one half-written: a hard link gives it its name, as maildir delivery does.
// Where a share refuses hard links, a rename that never replaces does the same. Where it refuses
// that too (smbnetfs), the name is claimed by making its claim folder, which the server makes
// only if it is missing, and the file is then renamed to its name: there the exclusive create of
// a file is not exclusive between two computers, a folder is. Only where no folder can be made
// either is the file written afresh under its name. Every failure leaves nothing behind:
// neither the temporary file nor anything under the message's name.
class Publication {
  public:
    Publication() = default;
    ~Publication() { abandon(); }
    Publication(const Publication&) = delete;
    Publication& operator=(const Publication&) = delete;

    // Creates a new private temporary file in `folder` (which ends in "/") and gives it, open
    // for writing; the caller writes and closes it.
    FileHandle stage(const std::string& folder);
    bool staged() const { return !temporary_.empty(); }
    const std::string& temporary_path() const { return temporary_; }
    // The staged file: the one a publication gives the name.
    const Entry& staged_entry() const { return staged_; }
    // A copy of every byte handed over to the staged file, for the last way of publishing.
    void keep(std::string_view bytes) { content_.append(bytes); }

    // Publishes the staged file, once closed, under `path` only if no entry of that name exists.
    // Gives false, without an error, when the name is taken; the staging is kept for another
    // try. Gives true once published; the staging is then over.
    bool publish_new(const std::string& path);
    // Publishes the staged file, once closed, under `path`, replacing the file of that name in
    // one step; readers that have the old file open go on reading the old content. A share that
    // refuses to replace a file while a reader has it open is asked again for a moment: readers
    // hold the file for milliseconds. An entry of that name that is no file (a folder, a link, a
    // FIFO) is taken away first; when it cannot be, an I/O error that says so in Russian.
    void publish_replace(const std::string& path);
    // Removes the temporary file; nothing is published.
    void abandon();

  private:
    bool claim_and_rename(SystemCalls& system, const std::string& path);
    bool write_afresh(SystemCalls& system, const std::string& path);
    void make_way(const std::string& path);
    [[noreturn]] void fail(const Outcome& failure, const std::string& path);

    std::string temporary_;
    Entry staged_;
    std::string content_;
};
