#pragma once
// Single-page prints of the current attendance (the shared CPS1, its
// patient and insurer): the attendance declaration and the suture and
// dressing sheet.
#include <QtCore/QDate>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QTime>

namespace report {
struct Document;
}

namespace fichasavulsas {

// "Feira, 5 de Março de 2026".
QString LocalEData(const QString& cidade, const QDate& dia);
// The declaration's text for the patient, document, issuer, attendance day,
// start and end times (hh:mm) and attendance number.
QString Declaracao(const QString& nome, const QString& identidade, const QString& orgao, const QDate& dia, const QString& inicio,
                   const QString& fim, const QString& atendimento);
// A record number that prints: filled and other than "1".
bool ProntuarioImprime(const QString& numero);
// The colour caption of the patient's COR on the outpatient sheet; empty for an unknown code.
QString CorPaciente(const QString& cor);

}  // namespace fichasavulsas

// "ATESTADO DE COMPARECIMENTO".
class TFicha_AtestadoComparecimento : public QObject {
    Q_OBJECT
public:
    explicit TFicha_AtestadoComparecimento(QObject* parent = nullptr);
    ~TFicha_AtestadoComparecimento() override;
    report::Document Documento();

    // The moment of the print (tests set their own); null: now.
    QDate Hoje;
    QTime Agora;
    // What the last print computed (read by tests).
    QString Texto, LocalData, HoraFim, Atendente;
};

// The urgency and emergency authorisation: the patient's consent to bill
// the insurer, two copies on one A4 page.
class TRelUrgEmerg : public QObject {
    Q_OBJECT
public:
    explicit TRelUrgEmerg(QObject* parent = nullptr);
    ~TRelUrgEmerg() override;
    report::Document Documento();
};

// The death notice "Informe de Obito", with the patient's photograph from the image bank.
class TFicha_Obito : public QObject {
    Q_OBJECT
public:
    explicit TFicha_Obito(QObject* parent = nullptr);
    ~TFicha_Obito() override;
    report::Document Documento();
    // What the last print computed (read by tests).
    QString w_Idade, w_Cidade;
    bool TemFoto = false;
};

// "FICHA DE ATENDIMENTO AMBULATÓRIAL" of the public health system layout.
class TFichaAtendPe : public QObject {
    Q_OBJECT
public:
    explicit TFichaAtendPe(QObject* parent = nullptr);
    ~TFichaAtendPe() override;
    // The opener's answer to "Imprimir Formulário em Branco?": the data fields print empty.
    bool EmBranco = false;
    report::Document Documento();
    // What the last print computed (read by tests).
    QString w_Idade, w_Cor;
};

// The nursing reception sheet "Pré-Atendimento" ("Acolhimento de Enfermagem").
class TFicha_preatendimento : public QObject {
    Q_OBJECT
public:
    explicit TFicha_preatendimento(QObject* parent = nullptr);
    ~TFicha_preatendimento() override;
    report::Document Documento();
    QString w_Idade;
};

// "Ficha de Sutura/Curativos".
class TFicha_Sutura : public QObject {
    Q_OBJECT
public:
    explicit TFicha_Sutura(QObject* parent = nullptr);
    ~TFicha_Sutura() override;
    report::Document Documento();

    // What the last print computed (read by tests).
    QString w_Endereco, w_Idade, w_Registro, w_ProntAmb, w_ProntInter, w_ProntAntigo, w_Data, w_Hora;
};
