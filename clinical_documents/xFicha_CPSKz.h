#pragma once
// The obstetric emergency sheet "Ficha de Pronto Atendimento"
// (TFicha_CPSKz) and the oncology attendance sheet "Ficha de Atendimento
// Oncologico" (TFicha_CPSOnco) of the current attendance (DadosAtendimento
// CPS1): one design, the attendance and patient read by a query of their
// own, a barcode of the attendance code, the patient's colour and
// schooling. The obstetric sheet adds the gestation data and the decision
// boxes of the attendance's childbirth row, the oncology sheet the values
// of its oncology record (CPSONCO).
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>
#include <memory>

namespace report {
struct Document;
class Report;
}

// The colour word of the patient's colour code (empty for an unknown code).
QString FichaCPSKzCor(const QString& cor);
// The label of the evaluation kind ("C" clinical, "O" obstetric).
QString FichaCPSKzAvaliacao(const QString& avaliacao);
// A decision printed with its box, ticked when the flag is "S".
QString FichaCPSKzDecisao(const QString& texto, const QString& flag);

class TFicha_CPSKz : public QObject {
    Q_OBJECT
public:
    // `oncologia`: the oncology sheet instead of the obstetric one.
    explicit TFicha_CPSKz(QObject* parent = nullptr, bool oncologia = false);
    ~TFicha_CPSKz() override;

    // The oncology record printed (CPSONCO.INDICE); 0: the attendance's latest.
    int indiceOnco = 0;

    report::Report& QuickRep() { return *m_relatorio; }
    // Reads the attendance (QuickRepBeforePrint) and lays the sheet out.
    report::Document Documento();

    // What the last print computed (read by tests).
    QString w_Endereco, w_Idade, w_Cor, w_Matricula, w_AltoRisco, w_Avaliacao, w_Atendente;
    QString prontAmb, prontInt;
    QStringList decisoes;
    bool oncologia() const { return m_onco; }

private:
    void QuickRepBeforePrint();
    QString valor(const char* coluna) const;
    QString texto(const char* coluna) const;

    bool m_onco;
    std::unique_ptr<report::Report> m_relatorio;
    QVariantMap m_linha;   // the sheet's own row: attendance, patient, childbirth
    QVariantMap m_onco1;   // the oncology record
};

// The oncology sheet: the same design on the oncology record.
class TFicha_CPSOnco : public TFicha_CPSKz {
    Q_OBJECT
public:
    explicit TFicha_CPSOnco(QObject* parent = nullptr) : TFicha_CPSKz(parent, true) {}
};
