#pragma once
// The printed sheets of a risk classification: the standard sheet (all the
// answers of the questionnaire in two columns), the QTN sheet (answers by
// group and question in fixed sections, with the body-mass index and the
// diagnoses of the latest attendances) and the two-sided sheet (front with
// the answers, back for handwriting).
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <vector>

class QWidget;

namespace report {
struct Document;
}

namespace ficha {

// What the opener hands the sheet.
struct DadosFicha {
    double Cps = 0;
    int GrupoPai = 0;
    QString wEnfermeiro;
    QString wData;
    QString wHora;
    // Standard sheet: when set, only the answers of that day.
    QDate Data;
};

report::Document FichaClassifRisco(const DadosFicha& dados);
report::Document FichaClassifRiscoQTN(const DadosFicha& dados);
// Front and back as one job.
report::Document FichaClassifRiscoFrenteVerso(const DadosFicha& dados);

// One answer as the questionnaire's print procedure gives it.
struct RespostaImpressa {
    QString tipo;
    QString grupo;
    QString pergunta;
    QString resposta;
};
// The lines of the standard sheet's memo of answers: two short answers of a
// group share a line, a long one takes its own, each group under its title.
QStringList LinhasRespostas(const std::vector<RespostaImpressa>& respostas);

// Body-mass index of the QTN sheet from the weight and height texts (a
// height above 10.5 is in centimetres); 0 without a height. `aviso` gets the
// message of a text that is not a number.
double IndiceMassaCorporal(const QString& peso, const QString& altura, QString* aviso = nullptr);

// Shows a sheet: the preview window, or what a test puts in its place.
void preview(const report::Document& doc, QWidget* parent);
void setVisualizador(std::function<void(const report::Document&)> visualizador);

}  // namespace ficha
