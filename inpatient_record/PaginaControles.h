#pragma once
// The bedside control sheet of the inpatient record ("Controle") and the
// vital-sign chart of the stay ("SV").
//
// The control rows are evolutions of TIPO "7" whose text is "SINAIS
// VITAIS": the sheet's grid edits them on the window's own evolution
// dataset, so the record panel includes, changes, saves and deletes them
// under the record's rules. Under the grid the drugs given in infusion
// with the selected row (MEDICAMENTOBALANCO), whose volumes are summed into
// the row's IV column as each is saved, the drains of the row and the patient's
// weight and height; in the header the fluid balance accumulated since the
// attendance began, computed by the record's one balance rule.
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <optional>

#include "prescription/EvolucaoRegras.h"

class QButtonGroup;
class QChartView;
class QLabel;
class QPainter;
class QPushButton;
class QRect;
class QTabWidget;
class QWidget;
class TCad_Enfermagem;
class TEscalaDor;
class QStyleOptionViewItem;
namespace db {
class DataSet;
class Field;
class Query;
}
namespace ui {
class DBGrid;
}

namespace controlesv {

// The picture of a pain value on the sheet: 0 picture 23; 1-2 18; 3-4 19;
// 5-6 20; 7-8 21; 9-10 22. None (-1) outside 0 to 10.
int FiguraDor(int dor);
// The picture of a NEWS colour: "Azul" 24, "Verde" 26, "Laranja" 25,
// "Vermelho" 16; -1 for any other text (nothing is drawn).
int FiguraNews(const QString& cor);
// The hint a column of the control grid sets when entered; nullopt leaves
// the grid's hint as it was, an empty text clears it.
std::optional<QString> DicaDaColuna(const QString& campo);
// The chart kinds of the radio group, in order.
extern const char* const kTiposGrafico[4];
// The four series' titles of a chart kind (0 "Linha Fina" ... 3 "Barras").
QStringList TitulosSeries(int tipo);

}  // namespace controlesv

class TPaginaControles : public QObject {
    Q_OBJECT
public:
    // Adds the pages "Controle" and "SV" to the window's top page control.
    TPaginaControles(TCad_Enfermagem* janela, QTabWidget* principal);
    ~TPaginaControles() override;

    QWidget* Controle = nullptr;
    // The pain scale the pain cell opens.
    TEscalaDor* EscalaDor = nullptr;
    QWidget* TabSV = nullptr;
    ui::DBGrid* DBGrid14 = nullptr;   // the control rows
    ui::DBGrid* DBGrid13 = nullptr;   // the drugs of the selected row
    db::DataSet* DrogasBalanco = nullptr;
    db::Query* Balanco = nullptr;     // the stay's sums
    db::DataSet* PesoAltura = nullptr;
    QLabel* w_Acumulado = nullptr;

    // The window's page loader: what the page shown needs, closing the rest.
    void carrega(QWidget* pagina, const QString& atendimento);
    // The accumulated balance read again (after a saved control row).
    void AtualizaBalanco();
    // The accumulated balance shown, 0 without rows.
    qint64 acumulado() const;

    // "Todos" and "Sinais Vitais": the drug band, the drug and drain panels
    // and the columns GLICEMIA to DEJECAO shown or hidden.
    void SpeedButton41Click();
    void SpeedButton42Click();
    // "Gravar": the weight and height typed kept on the attendance.
    void BotaoPesoAlturaClick();
    // Entering the drug grid: a control row being written is saved first and
    // the list goes to its newest row, so the drugs belong to a saved row.
    void DBGrid13Enter();
    // The solution lookup of the drug grid (ellipsis button or F1).
    void DBGrid13EditButtonClick();
    // Shows the solution lookup (tests replace it): the chosen code, 0 none.
    std::function<int()> escolheSolucao;

    // Rebuilds the chart of "SV" from the stored rows.
    void MontaGraficoSinaisVitais();
    void TipodeGraficoClick(int tipo);
    int tipoGrafico() const { return m_tipo; }
    // The days and series the chart was last built from (for tests).
    const QList<evolucaoprescricao::PontoSinais>& pontosGrafico() const { return m_pontos; }
    QStringList titulosGrafico() const;
    QChartView* GraficoSV = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void criaControle();
    void criaSV();
    bool desenhaCelula(ui::DBGrid* grade, QPainter* p, const QStyleOptionViewItem& o, int linha, db::Field* f);
    void drogaAposInserir(db::DataSet& ds);
    void validaSolucao(db::Field& f);
    void exigeDireito(const char* coluna);

    TCad_Enfermagem* m_janela;
    QTabWidget* m_principal;
    QString m_atendimento;
    QList<QWidget*> m_escondidos;   // what "Sinais Vitais" hides
    QList<evolucaoprescricao::PontoSinais> m_pontos;
    int m_tipo = 0;
};
