#pragma once
// Admission forms whose header carries the patient and the attendance (the
// shared CPS1) while most of the page is filled in by hand: the admission
// form, the hospital infection sheet, the obstetric admission and discharge
// sheet (blank or filled) and the public system's requests of an ICU or a
// companion's daily rate.
#include <QtCore/QObject>
#include <QtCore/QString>

namespace report {
struct Document;
}

namespace formularios {

// The colour text of the patient's COR on the obstetric sheet.
QString CorObstetrica(const QString& cor);

}  // namespace formularios

// "Ficha de Internamento": personal and admission data and the numbered clinical sections.
class TFormInternacao : public QObject {
    Q_OBJECT
public:
    explicit TFormInternacao(QObject* parent = nullptr);
    ~TFormInternacao() override;
    // Under the insurer's company; company 1 is current again when it returns.
    report::Document Documento();
};

// "Ficha de Infecção Hospitalar - Modelo 02".
class TFichaInfeccao : public QObject {
    Q_OBJECT
public:
    explicit TFichaInfeccao(QObject* parent = nullptr);
    ~TFichaInfeccao() override;
    report::Document Documento();
};

// "FOLHA DE INTERNAÇÃO E ALTA HOSPITALAR EM OBSTERÍCIA"; `EmBranco` leaves every value of the patient and attendance out.
class TFIAO : public QObject {
    Q_OBJECT
public:
    explicit TFIAO(QObject* parent = nullptr);
    ~TFIAO() override;
    bool EmBranco = false;
    report::Document Documento();
};

// The public system's request of a daily rate: of the ICU, or (Acompanhante) of a companion.
class TFicha_SolicDiaria : public QObject {
    Q_OBJECT
public:
    explicit TFicha_SolicDiaria(QObject* parent = nullptr, bool acompanhante = false);
    ~TFicha_SolicDiaria() override;
    report::Document Documento();
    // What the last print found of the requesting professional (read by tests).
    QString CnesSolicitante;

private:
    bool m_acompanhante;
};

class TFicha_SolicDiariaAcompanhante : public TFicha_SolicDiaria {
    Q_OBJECT
public:
    explicit TFicha_SolicDiariaAcompanhante(QObject* parent = nullptr);
};
