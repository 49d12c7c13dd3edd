#pragma once
// Reports with photos: a clinical document whose header letter is "L"
// prints with the pictures attached to it in the image bank ("ImagLaudo" +
// the document's INDICE, the rows marked "S" on the thumbnail page).
// TImpLaudoFoto is a photo page (patient block, four pictures, signature);
// TImpLaudoFoto1 the whole report (company and patient header, title and
// text, then six pictures on a page of their own).
#include <QtCore/QList>
#include <QtGui/QImage>
#include <memory>

namespace report {
class Report;
}

class TImpLaudoFoto {
public:
    TImpLaudoFoto();
    virtual ~TImpLaudoFoto();

    int indice = 0;       // the document (CPSIMPRESSO.INDICE)
    QList<QImage> Fotos;  // the picture places, from the first; the rest stay empty

    // How many picture places the form has.
    virtual int lugares() const { return 4; }
    virtual std::unique_ptr<report::Report> monta();
    void Preview();

    // The signing block (name, council line, speciality, place and date) of the document.
    struct Assinatura {
        QString medico, conselho, especialidade, data;
    };
    Assinatura assinatura() const;
};

class TImpLaudoFoto1 : public TImpLaudoFoto {
public:
    int lugares() const override { return 6; }
    std::unique_ptr<report::Report> monta() override;
};

// The marked pictures of the document, in the image bank's order, read as
// JPEG; at most `maximo`.
QList<QImage> FotosDoLaudo(int indice, int maximo);

// Previews the document as a report with photos: six places when the company
// parameter Exibe46imagens is "6", four otherwise.
void ImprimeLaudoFoto(int indice);
