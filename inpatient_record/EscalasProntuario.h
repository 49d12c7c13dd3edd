#pragma once
// The assessment scales on the inpatient record: the launchers beside the
// nursing assessment (each scale filled is attached to the assessment
// shown), the sub-page "Escalas" with one chart per scale over the stay, and
// the page "Riscos" with the first and latest result of the risk scales and
// the conduct of the latest early-warning score.
//
// The record never writes scale results: the scale windows do. A launcher
// whose scale window this installation does not have stays hidden. The
// phlebitis chart and summary read phlebitis rows only (the paediatric
// early-warning rows kept under the same code are told apart). The NEWS,
// Barthel and thromboembolism charts plot the scores the record computes
// from the stored answers (EscoresProntuario).
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <functional>

class QAbstractButton;
class QTabWidget;
class QWidget;
class TAvaliacaoEnf;
class TDadosEscalas;

class TEscalasProntuario : public QObject {
    Q_OBJECT
public:
    // `janela` owns the dialogs; `atendimento` gives the header's number.
    TEscalasProntuario(QWidget* janela, TAvaliacaoEnf* avaliacao, QTabWidget* enfermagem, QTabWidget* principal,
                       std::function<QString()> atendimento);
    ~TEscalasProntuario() override;

    QWidget* TabEscalas = nullptr;
    QWidget* TabRiscos = nullptr;

    // Opens the scale of that class for the attendance and the assessment shown.
    void abreEscala(const QString& classe);
    // The charts of the attendance; a scale never filled has its panel hidden.
    void AtualizaPaineisEscalas();
    // The summary of page "Riscos".
    void CarregaResumoRiscos();
    // "Exibir Legenda".
    void CheckBox19Click();

    // The points a chart drew (its x moment and y value), for tests and the summary.
    struct Ponto {
        QDateTime quando;
        double valor;
    };
    QList<Ponto> pontos(const QString& painel) const;

    // Shows a dialog (tests replace it); unset: escalas::AbreEscala.
    std::function<bool(const QString& classe, int codigoCps, int avaliacao, bool exigeAvaliacao)> mostraEscala;

private:
    void criaLancadores();
    void criaPaginaEscalas();
    void criaPaginaRiscos();
    QList<Ponto> lePontos(int indice) const;
    void desenha(int indice, const QList<Ponto>& pontos);
    TDadosEscalas* dados();

    QWidget* m_janela;
    TAvaliacaoEnf* m_avaliacao;
    QTabWidget* m_enfermagem;
    QTabWidget* m_principal;
    std::function<QString()> m_atendimento;
    QList<QList<Ponto>> m_pontos;
    TDadosEscalas* m_dados = nullptr;
};
