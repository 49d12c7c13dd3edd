#pragma once
// The clinical context tabs of the prescription window: the image bank of
// the attendance ("IMG"), the patient's previous attendances ("Histórico"),
// the evolutions and vital signs (TEvolucoesPrescricao), the printed
// documents ("Impressos"), the antibiotic courses, antibiotic lines and
// cultures ("CCIH/Infecto"), the vital-signs chart ("Grafico SV"), the exam
// reports of the patient ("Desktop" inside "Proced./Exames"), and the button
// of the haemodialysis prescription. Each tab reads its data when it is
// shown and again when the window moves to another prescription.
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <memory>

class QChart;
class QChartView;
class QPushButton;
class QTableWidget;
class QWidget;
class TBancoImagens;
class TCad_PrescricaoMed;
class TEvolucoesPrescricao;
class TfrImpresso;
class TfrProntuario;
class Tframe1;
namespace Ui {
class ContextoPrescricao;
}
namespace db {
class Query;
}

class TContextoPrescricao : public QObject {
    Q_OBJECT
public:
    explicit TContextoPrescricao(TCad_PrescricaoMed* janela);
    ~TContextoPrescricao() override;

    TEvolucoesPrescricao* Evolucoes = nullptr;
    // Antibiotic days (distinct day and medicine), lines, and the vital signs of the chart.
    db::Query* TabAntibioticos1 = nullptr;
    db::Query* TabAntibioticos = nullptr;
    db::Query* Sinais = nullptr;
    QTableWidget* StringGrid1 = nullptr;
    QChart* GraficoSV = nullptr;
    QChartView* VisaoGrafico = nullptr;
    TBancoImagens* BancoImagens1 = nullptr;
    TfrProntuario* frProntuario1 = nullptr;
    TfrImpresso* frImpresso1 = nullptr;
    Tframe1* Frame11 = nullptr;
    QPushButton* Button8 = nullptr;

    // The tab "CCIH/Infecto": the courses table, lines and cultures.
    void CarregaCCIH();
    // Builds the chart of the vital signs in the chosen style.
    void MontaGraficoSinais();
    void DBGrid17DblClick();
    void TabHistoricoShow();
    void TabImpressosShow();
    void TabSheet12Show();
    void Button8Click();

private:
    void poeNaOrdem();
    void abaMudou();
    void dadosMudaram();
    void abreImagens();
    void abreSinais();
    int atendimento() const;
    int paciente() const;
    QWidget* abaAtual() const;

    TCad_PrescricaoMed* m_janela;
    std::unique_ptr<Ui::ContextoPrescricao> m_ui;
    int m_notaMostrada = -1;
};

namespace contextoprescricao {
// Makes the context tabs of the window (one call, at its creation).
TContextoPrescricao* Liga(TCad_PrescricaoMed* janela);
}
