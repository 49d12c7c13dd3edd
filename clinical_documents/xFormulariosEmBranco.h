#pragma once
// Paper forms the attendance record prints to be filled by hand: the
// obstetric sheet of a delivery and its newborn, front (`TFichaObstetrica1`)
// and back (`TFichaObstetrica2`), the physician's prescription and nursing
// report sheet (`TRPME`, A4 landscape) and the occupational audiometry form
// (`TFormAudiometria`), the nursery sheet front and back
// (`TFichaBercarioFrente`, `TFichaBercarioVerso`), the obstetric assessment
// and its notes (`TPreNatal1`, `TRegPreNatal2`), the labour evolution
// (`TFlInternacao2`), the physician's evolution of an admission (`TRPMEE`)
// and the record authorisation's sheet (`TFichaAutPront`). They print the company and a few fields of the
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
    // Title, A4 page (or Letter), the company header; the body band of that height.
    report::Band& monta(const QString& titulo, bool paisagem, double alturaCorpo, bool carta = false);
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

class TFichaBercarioFrente : public TFormularioEmBranco {
    Q_OBJECT
public:
    explicit TFichaBercarioFrente(QObject* parent = nullptr);
};

class TFichaBercarioVerso : public TFormularioEmBranco {
    Q_OBJECT
public:
    explicit TFichaBercarioVerso(QObject* parent = nullptr);
};

// "Avaliação Obstétrica": the patient's registration and the history to be filled.
class TPreNatal1 : public TFormularioEmBranco {
    Q_OBJECT
public:
    explicit TPreNatal1(QObject* parent = nullptr);
};

class TRegPreNatal2 : public TFormularioEmBranco {
    Q_OBJECT
public:
    explicit TRegPreNatal2(QObject* parent = nullptr);
};

class TFlInternacao2 : public TFormularioEmBranco {
    Q_OBJECT
public:
    explicit TFlInternacao2(QObject* parent = nullptr);
};

// The physician's evolution of an admission: the patient, the attendance,
// its current ward and bed and the user who prints it.
class TRPMEE : public TFormularioEmBranco {
    Q_OBJECT
public:
    explicit TRPMEE(QObject* parent = nullptr);
    // The ward and bed of the attendance's latest bed period (read before each print).
    QString w_Ala, w_Leito;
    void LeLeito();
};

class TFichaAutPront : public TFormularioEmBranco {
    Q_OBJECT
public:
    explicit TFichaAutPront(QObject* parent = nullptr);
};
