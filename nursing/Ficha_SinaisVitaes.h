#pragma once
// "CONTROLE DOS DADOS VITAIS": the vital-sign entries of an attendance in a
// period (nursing entries recorded as "SINAIS VITAIS"), one line each with
// the signs, the fluid gains and losses, the entry's balance and the balance
// accumulated since the attendance began, the drains and medicines of the
// entry, who took them, and the period's totals.
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtGui/QImage>
#include <memory>

namespace db {
class Query;
}
namespace report {
struct Document;
class Report;
class ImageItem;
}  // namespace report

class TFicha_SinaisVitaes : public QObject {
    Q_OBJECT
public:
    explicit TFicha_SinaisVitaes(QObject* parent = nullptr);
    ~TFicha_SinaisVitaes() override;

    // The entries from the start of the attendance up to :DATAFINAL, in time
    // order: line 4 selects them (parameter CODIGOCPS), line 5 bounds them.
    db::Query* Evolucao = nullptr;
    // The period: the start as "dd/MM/yyyy hh:mm" (entries before it only
    // feed the previous balance) and the end as printed.
    QString w_DataInicial, w_DataFinal;

    // The running balance and the period's sums (whole millilitres).
    int xBalanco = 0;
    int x_VO = 0, x_HD = 0, x_IV = 0, x_Med = 0, x_Sangue = 0, x_Diur = 0, x_Gi = 0, x_Dreno = 0, x_TotalBalanco = 0;

    report::Report& QuickRep() { return *m_relatorio; }
    // The sheet of the attendance's entries up to the end in w_DataFinal
    // (all of them when it holds none), as the record prints it: an empty
    // document when the attendance has no entry.
    report::Document Documento(int codigocps);
    // The sheet of the entries `Evolucao` selects as its opener bound it;
    // without entries it still prints its headings and zero totals.
    report::Document Documento();

    // The drains of the current entry added up, and its balance: gains less
    // losses less drains; an empty amount counts 0.
    static int TotalDrenos(db::Query& q);
    static int Balanco(db::Query& q);
    // "Dreno(s):" and each recorded drain with its amount; empty without any.
    static QString Drenos(db::Query& q);

private:
    // Before the print: sums, bed, insurer, age, the previous balance.
    void QuickRepBeforePrint();
    // Each listed entry: its drains, the running balance, the sums, the signature.
    void QRBand1BeforePrint();
    QString leito(const QVariant& cps, const QDateTime& quando) const;
    QImage assinatura(int usuario);

    std::unique_ptr<report::Report> m_relatorio;
    QDateTime m_inicio;            // start moment; invalid: the whole stay
    int m_trazido = 0;             // balance brought to the top of a page
    QString w_Leito, w_Idade, w_Drenos, w_produtos, m_convenio, m_mae, m_internado;
    QString m_prontuario, m_nome;  // the attendance's number and patient
    QDate m_nasc;
    bool m_alta = false;           // detail band with the drains line or the tall setting
    report::ImageItem* m_assinatura = nullptr;
    QHash<int, QImage> m_rubricas;
    bool m_rodape = true;
};
