#pragma once
// Paper forms the attendance record prints to be filled by hand: the
// obstetric sheet of a delivery and its newborn, front (`TFichaObstetrica1`)
// and back (`TFichaObstetrica2`), the physician's prescription and nursing
// report sheet (`TRPME`, A4 landscape) and the occupational audiometry form
// (`TFormAudiometria`). They print the company and a few fields of the
// current attendance (the shared datasets); the rest are labelled blanks.
#include <QtCore/QObject>
#include <QtCore/QString>
#include <memory>

namespace report {
class Band;
struct Document;
class Report;
}

class TFormularioEmBranco : public QObject {
    Q_OBJECT
public:
    ~TFormularioEmBranco() override;
    report::Report& QuickRep1() { return *m_relatorio; }
    report::Document Documento();
    // "Imprimir Formulário em Branco?" answered yes: no patient data printed.
    bool EmBranco = false;

protected:
    explicit TFormularioEmBranco(QObject* parent);
    // Title, A4 page, the company header; the body band of that height.
    report::Band& monta(const QString& titulo, bool paisagem, double alturaCorpo);
    std::unique_ptr<report::Report> m_relatorio;
};

class TFichaObstetrica1 : public TFormularioEmBranco {
    Q_OBJECT
public:
    explicit TFichaObstetrica1(QObject* parent = nullptr);
};

class TFichaObstetrica2 : public TFormularioEmBranco {
    Q_OBJECT
public:
    explicit TFichaObstetrica2(QObject* parent = nullptr);
};

class TRPME : public TFormularioEmBranco {
    Q_OBJECT
public:
    explicit TRPME(QObject* parent = nullptr);
    QString w_Ala, w_Leito;
};

class TFormAudiometria : public TFormularioEmBranco {
    Q_OBJECT
public:
    explicit TFormAudiometria(QObject* parent = nullptr);
};
