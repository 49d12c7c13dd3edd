#pragma once
// The emergency unit's two-page record of the current attendance
// (Dados()->CPS1), printed front and back in one duplex job: the front with
// the identification, the risk class, the complaints, the examination, the
// evolution and the requested exams; the back with the treatment, the
// diagnosis, the exam requests, the nursing areas and the exit boxes.
// Two pairs: TFicha_CPSMed_UPA + TFicha_CPSMed_UPA2 (the front may write a
// summary of the risk questionnaire into CPS1.TOLIFE) and
// TFicha_CPSMed_UPAa + TFicha_CPSMed_UPA2a (vital signs on the front).
#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>
#include <QtGui/QImage>
#include <memory>

namespace report {
struct Document;
class ImageItem;
class Item;
class Report;
}

namespace fichaupa {

// One answered question of the risk questionnaire, as the database's
// classification procedure returns it.
struct Resposta {
    QString tipo;    // PERGUNTA_TIPO: "C" a tick question
    QString id;      // PRONTUARIO_ID
    QString grupo;   // DESCR_GRUPO
    QString pergunta, resposta;
};
// The questionnaire's lines: group headings and the items two to a line,
// each padded to 50 characters; an item longer than that on its own.
QStringList ResumoClassificacao(const QList<Resposta>& respostas);
// One emergency visit of the last 30 days: specialty name, date, count.
struct Visita {
    QString especialidade;
    QDate data;
    int quantidade = 0;
};
// "Atenção paciente possui atend. de emerg nos últ 30 dias" and a group per
// visit; empty without visits.
QString AvisoEmergencias(const QList<Visita>& visitas);
// The attendance's summary as TOLIFE keeps it: the lines when there are
// any, else the warning; empty when both are blank.
QString TextoResumo(const QStringList& linhas, const QString& aviso);
// Writes TOLIFE of the shared attendance unless an invoice batch keeps the
// attendance locked; true when it was written.
bool GravaToLife(const QString& texto);
// The triage text of the attendance's clinical notes (a CPSOBS row, column
// names upper case): symptom, medicines in use, allergy, pain, vital signs
// and habits.
QString TextoTriagem(const QVariantMap& obs);

}  // namespace fichaupa

// A front sheet; `variante` is the second pair's (TFicha_CPSMed_UPAa).
class TFichaUPAFrente : public QObject {
    Q_OBJECT
public:
    ~TFichaUPAFrente() override;
    report::Report& QuickRep() { return *m_relatorio; }
    // Prepares the data (QuickRepBeforePrint) and lays the sheet out.
    report::Document Documento();
    void QuickRepBeforePrint();

    // What the last print computed (read by tests).
    QString w_Paciente, w_Classe, w_Especialidade, w_Endereco, w_Idade, w_Matricula, w_Medico, w_Cremeb, w_Atendente;
    QString QRLabel33 = QStringLiteral("Diretor Médico");
    QString qrmExCompl;
    QString toLife;   // the triage text printed
    QImage Assinatura;

protected:
    TFichaUPAFrente(bool variante, const QString& nome, QObject* parent);

private:
    void QRBand1BeforePrint();
    void resumoClassificacao();

    std::unique_ptr<report::Report> m_relatorio;
    report::ImageItem* m_assinatura = nullptr;
    report::Item* m_conselho = nullptr;
    bool m_variante;
    QVariantMap m_cps;
    QHash<QString, QString> m_textos;
    QString m_inicioClassificacao;
};

class TFicha_CPSMed_UPA : public TFichaUPAFrente {
    Q_OBJECT
public:
    explicit TFicha_CPSMed_UPA(QObject* parent = nullptr) : TFichaUPAFrente(false, QStringLiteral("Ficha_CPSMed_UPA"), parent) {}
};
class TFicha_CPSMed_UPAa : public TFichaUPAFrente {
    Q_OBJECT
public:
    explicit TFicha_CPSMed_UPAa(QObject* parent = nullptr) : TFichaUPAFrente(true, QStringLiteral("Ficha_CPSMed_UPAa"), parent) {}
};

// A back sheet; `variante` is the second pair's (TFicha_CPSMed_UPA2a).
class TFichaUPAVerso : public QObject {
    Q_OBJECT
public:
    ~TFichaUPAVerso() override;
    report::Report& QuickRep() { return *m_relatorio; }
    report::Document Documento();
    void QuickRepBeforePrint();

    QString w_Endereco, w_Idade, w_Medico, w_Cremeb;
    QStringList exames;   // the exam requests and the prescriptions' exam items
    QImage Assinatura;

protected:
    TFichaUPAVerso(bool variante, const QString& nome, QObject* parent);

private:
    void SummaryBand1BeforePrint();

    std::unique_ptr<report::Report> m_relatorio;
    report::ImageItem* m_assinatura = nullptr;
    report::Item* m_conselho = nullptr;
    QList<report::Item*> m_acrm;
    bool m_variante;
    QVariantMap m_cps;
    QHash<QString, QString> m_textos;
};

class TFicha_CPSMed_UPA2 : public TFichaUPAVerso {
    Q_OBJECT
public:
    explicit TFicha_CPSMed_UPA2(QObject* parent = nullptr) : TFichaUPAVerso(false, QStringLiteral("Ficha_CPSMed_UPA2"), parent) {}
};
class TFicha_CPSMed_UPA2a : public TFichaUPAVerso {
    Q_OBJECT
public:
    explicit TFicha_CPSMed_UPA2a(QObject* parent = nullptr) : TFichaUPAVerso(true, QStringLiteral("Ficha_CPSMed_UPA2a"), parent) {}
};

// The emergency-unit sheet of the "Ficha UPA" window: what the window
// records in the shared attendance, on one A4 page.
class TFicha_ZJT_UPA_V11 : public QObject {
    Q_OBJECT
public:
    explicit TFicha_ZJT_UPA_V11(QObject* parent = nullptr);
    ~TFicha_ZJT_UPA_V11() override;
    report::Document Documento();
    // FichaProntoAtendimentoLogoAdicional, read at every print: the second header picture.
    bool LogoAdicional = false;
    // Report start: the attendance read again, the patient, the insurer, address and age.
    void QuickRepBeforePrint();
    // The identity number and the logged-in user's professional block.
    void QuickRepTitleBeforePrint();
    QString w_Endereco, w_Idade, w_Identidade;

private:
    std::unique_ptr<report::Report> m_relatorio;
    report::ImageItem* m_logoAdicional = nullptr;
    int m_anos = -1;   // whole years at the attendance; -1 without a birth date
    QString m_medico, m_conselho;
};

namespace fichaupa {

// The text of a code of the window's lists ("2" of BEG/REG is "REG"); empty for other codes.
QString TextoCodigo(const char* coluna, const QString& codigo);

// The pair's sheets of `dono` (made on first use) prepared and laid out as
// one duplex job, front then back.
report::Document Par(QObject* dono, bool primeiroPar);

}  // namespace fichaupa
