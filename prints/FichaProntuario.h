#pragma once
// The print of one filled record sheet: the company header, the sheet's
// caption and number, the patient and the attendance, then every sub-group
// of the sheet that has an answer, with its answered questions, from one
// row of the sheet's table (TAB_<name>); the author with council, function
// and the creation and change moments at the foot.
#include <QtCore/QObject>
#include <QtCore/QString>

#include "platform/report/Document.h"

class TFichaProntuario : public QObject {
    Q_OBJECT
public:
    explicit TFichaProntuario(QObject* parent = nullptr);
    ~TFichaProntuario() override;

    // What the opener sets before printing.
    QString w_Titulo;
    int GrupoPai = 0;
    QString NomeTabela;   // the part after "TAB_"; a plain identifier
    int iindice = 0;      // the row (INDICE) of the sheet's table
    QString wData, wHora, w_data2x, w_hora2x;
    // The mother's and social names of the patient (company parameter MAISDADOSPAC).
    bool w_mae = false;
    bool w_social = false;
    // Height of the patient's band, in the opener's units (40 or 60).
    int alturaChildBand2 = 40;

    // Lays the sheet out. Throws std::runtime_error for a table name that is
    // not a plain identifier.
    report::Document Prepara();
    // The answer as printed: an option's text for a radio question (stored
    // as 2k - 1 for the k-th option), "Sim"/"Não" for a check box, the
    // stored text otherwise.
    static QString TextoResposta(const QString& tipo, const QVariant& valor, const QStringList& opcoes);
    // The line of a question as printed, empty when it is hidden: a check
    // box ("C") shows its description alone when ticked; an option ("R")
    // and any other kind show "description: answer" when answered.
    static QString LinhaPergunta(const QString& tipo, const QString& descricao, const QVariant& valor, const QStringList& opcoes);
};
