#pragma once
// The blank two-sided prenatal card of the gynaecology page: A4 portrait
// forms filled in by hand, with no attendance data (only the company's
// short name heads the front).
namespace report {
struct Document;
}

class TGinecoPreNatalFrente {
public:
    // Identification, family, personal, surgical, gynaecological and
    // obstetric history and the chronology of earlier pregnancies.
    report::Document Documento() const;
};

class TGinecoVersoPreNatal {
public:
    // Current pregnancy, examinations, vaccination, the visits' grid,
    // orientation and the delivery review.
    report::Document Documento() const;
};
