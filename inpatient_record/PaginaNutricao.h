#pragma once
// The nutrition page of the inpatient record: its sub-page "Evolução" holds
// the nutrition evolutions, its sub-page "Prescrição" the nutrition
// prescription of the evolution chosen in the list: the measures, the
// nutritional state, the height estimated from the knee height and the
// target weight, the enteral-diet scheme and the energy needs. A
// prescription is filed under the evolution chosen, whether included or
// copied from the one before it.
//
// Heights are centimetres and weights kilograms; body-mass figures are taken
// on the height in metres.
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QTabWidget;
class QWidget;
class TCad_Enfermagem;
class TPlanoTerapeutico;
class TRelPrescNutri;
namespace db {
class DataSet;
class DataSource;
}
namespace report {
struct Document;
}

namespace nutricao {

// The height (cm) estimated from the knee height (cm) by sex and age; none
// without a sex "F"/"M" or an age above 0.
std::optional<double> AlturaEstimada(const QString& sexo, int idade, double kh);
// The body-mass factor of a nutritional state ("E" risk, "D" undernourished,
// "O" obese) for the age (above 65 is elderly); none for another state.
std::optional<double> FatorPeso(const QString& estado, int idade);
// Body-mass index: kilograms over the square of the height in metres
// (given in centimetres); 0 without a height.
double Imc(double pesoKg, double alturaCm);
// The weight (kg) of a body-mass factor at a height in centimetres.
double PesoAlvo(double fator, double alturaCm);

}  // namespace nutricao

class TNutricaoProntuario : public QObject {
    Q_OBJECT
public:
    // Splits the page "Nutrição" into its sub-pages "Evolução" (what the
    // page held) and "Prescrição".
    TNutricaoProntuario(TCad_Enfermagem* janela, QWidget* tabNutricao);
    ~TNutricaoProntuario() override;

    QTabWidget* PageControl3 = nullptr;
    QWidget* TabSheet10 = nullptr;   // "Evolução"
    QWidget* TabSheet11 = nullptr;   // "Prescrição"
    QWidget* TabSheet23 = nullptr;   // "Plano Terapêutico"
    // The admission's therapeutic plan (read only) and the attendance's
    // nutrition plan, written on "Plano Terapêutico".
    TPlanoTerapeutico* PlanoNutricao = nullptr;
    db::DataSet* Pnutricao = nullptr;
    db::DataSource* xNutricao = nullptr;
    QLabel* Estado = nullptr;
    // The weight the nutritional state aims at for the estimated height:
    // shown, never written over the weight measured.
    QLabel* PesoAlvo = nullptr;

    // The window's page loader: the prescription of the current evolution
    // while "Prescrição" is shown, closed otherwise.
    void carrega(QWidget* pagina);
    bool naPrescricao() const;

    void incluir3Click();
    void alterar3Click();
    void excluir3Click();
    void Gravar3Click();
    void cancelar3Click();
    void spCalcFormulaPacienteClick();
    void CopiarPrescNutriClick();
    // "Imprimir": the sheet of the prescription shown, dated today.
    void BitBtn9Click();
    void PageControl3Change();

    // Shows a finished print (the preview; tests read the document).
    std::function<void(const report::Document&)> mostra;
    TRelPrescNutri* RelPrescNutri() const { return m_relatorio.get(); }

private:
    void criaPrescricao();
    void mostraPesoAlvo();
    void criaPlano();
    void reabre();
    void aposInserir();
    void calcula();
    void estado();
    void exigeDireito(const char* coluna);
    QString evolucaoAtual() const;

    TCad_Enfermagem* m_janela;
    QWidget* m_pagina;
    // The window's pages go before its datasets when it closes: the
    // prescription stops following the evolutions then.
    QPointer<QTabWidget> m_principal;
    bool m_seguindo = true;
    std::unique_ptr<TRelPrescNutri> m_relatorio;   // made at the first print
};
