#pragma once
// Our report engine: a template (Template.h), the formulas set
// by index, the staged rows of one report number, the PDF417 image file; printed page by page on
// a QPrinter (a PDF file, or the printer of a QPrintPreviewWidget), or handed as one job to a
// queue of the print server (printJob, PrintServer.h).
//
// Copies are printed collated, each copy all the pages of the range, so that each copy shows its
// own addressee ("{copia}" in a formula name, Template.h); the printer's own copy count is not used.

#include "platform/report/Formula.h"
#include "platform/report/PrintServer.h"
#include "platform/report/Template.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <map>

class QPainter;
class QPrinter;

namespace db {
class Database;
}

namespace report {

// The rows of a source whose key column equals the report number. May throw (db::Exception).
using RowSource = std::function<QList<QVariantMap>(const Source& source, qint64 reportNumber)>;

// Reads a source through an open connection, the number bound as a parameter. Table and column
// names are checked as plain identifiers first (a bad one raises db::Exception, Syntax).
RowSource databaseRows(db::Database& database);

class Report {
public:
    static constexpr int kFormulas = 11;

    void setReportFileName(const QString& path) { fileName_ = path; }
    QString reportFileName() const { return fileName_; }
    void setFormula(int index, const QString& text);
    QString formula(int index) const;
    void setReportNumber(qint64 n) { number_ = n; }
    void setRowSource(RowSource s) { rows_ = std::move(s); }
    void setImageFile(const QString& path) { imageFile_ = path; }
    // The image the file holds, already in memory: when set (not null), prepare() draws it and
    // does not read the file.
    void setImage(const QImage& image) { givenImage_ = image; }
    // Pages of the template to print, 1-based and inclusive.
    void setPageRange(int first, int last) { first_ = first; last_ = last; }
    int firstPage() const { return first_; }
    int lastPage() const { return last_; }
    void setCopies(int copies) { copies_ = copies; }
    int copies() const { return copies_; }

    // Reads the template, evaluates the formulas, reads the rows and the image. False with
    // lastError() (Spanish) on any failure; a failed read of rows is reported, not thrown.
    bool prepare();
    bool prepared() const { return prepared_; }
    // Prints the prepared report: copies x pages of the range. False when nothing could be drawn.
    bool print(QPrinter* printer);
    // Prints on the printer the user chose: into its PDF file as print() does, or, on a queue of
    // the print server, as one PDF job the server must take, with the printer's page, duplex and
    // server options. False with lastError() when the queue does not take jobs or is gone (nothing
    // is drawn or sent then), or when the server refused, cancelled or aborted the job. True also
    // for a job the server took and has not ended yet: lastJob() then says it is open.
    bool printJob(QPrinter* printer);
    // The job the last printJob handed to the print server; number 0 when it went into a file or
    // nothing was taken.
    struct Job {
        QString queue;
        int number = 0;
        QString title;
        bool open = false;  // taken, not ended when printJob returned: its end is still to be seen
        JobOrigin origin{};  // what the server said of its creation
    };
    const Job& lastJob() const { return job_; }
    // Sets the printer's page size and orientation to the template's.
    void setupPrinter(QPrinter* printer) const;

    // Evaluated formula values by name (after prepare), for tests.
    QString formulaValue(const QString& name) const;
    QString lastError() const { return error_; }

private:
    struct Styles;  // fonts, metrics and measured widths of one print
    void drawPage(QPainter& p, const Page& page, int copy, double dotsPerMm, Styles& styles) const;
    QString itemText(const Item& item, int copy) const;

    QString fileName_;
    QString formulas_[kFormulas];
    qint64 number_ = 0;
    RowSource rows_;
    QString imageFile_;
    QImage givenImage_;
    int first_ = 1, last_ = 1, copies_ = 1;

    bool prepared_ = false;
    Job job_;
    Template tpl_;
    std::map<QString, QString> values_;  // formula values by lower-case name
    std::map<QString, QList<QVariantMap>> data_;
    QImage image_;
    QString error_;
};

}  // namespace report
