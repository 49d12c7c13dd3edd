#pragma once
// The evolution prints of the inpatient record's bottom bar: the current
// evolution on the landscape or the portrait sheet, the evolutions of a
// period of the page's profession, and those of every profession together.
// Printing marks the printed rows of their own author, while unsigned.
#include <QtCore/QDate>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QTime>
#include <functional>

class QCheckBox;
class QPushButton;
class TCad_Enfermagem;
class TFicha_EvolucaoRetrato;
class TFicha_EvolucaoOutInf;
class TFiltroLancEvolucao;
class TFichaReferencia;
class TFichaReferencia2;
class QMenu;
class TImpressaoAvaliacao;
namespace report {
struct Document;
}

namespace impressaoevolucao {

// A signing run (the print button's tag 7) writes the printed sheet to
// prontuario_<attendance>/<nome> under the record folder, after making the
// attendance's folder of the signed records; false when the file was not
// written (the reason already shown).
bool ExportaParaAssinar(int cps, const report::Document& doc, const QString& nome);

// The sheet's title for the page in view (top page and nursing sub-page
// object names); empty on a page without evolutions.
QString Titulo(const QString& pagina, const QString& subpagina, bool paisagem);

}  // namespace impressaoevolucao

class TImpressaoEvolucao : public QObject {
    Q_OBJECT
public:
    explicit TImpressaoEvolucao(TCad_Enfermagem* janela);

    // "Impressão": the current evolution.
    void BitBtn1Click();
    // "Todas do Serviço": a period of the page's profession.
    void TodosdoServicoClick();
    // "Todas Juntas": a period of every profession together.
    void BitBtn3Click();
    // "Ev. Médica - Uci": the current physician's evolution with the ICU records.
    void BitBtnUciClick();
    // The pop-up menu of the physicians' lists: the referral and the
    // counter-referral of the current evolution, apart or together.
    void FichadeReferncia1Click();
    void FichadeContraReferncia1Click();
    void odas1Click();
    QMenu* PopupMenu1 = nullptr;

    QPushButton* BitBtn1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;   // direct to the printer
    QCheckBox* CheckBox6 = nullptr;   // portrait sheet
    QPushButton* TodosdoServico = nullptr;
    QCheckBox* CheckBox2 = nullptr;   // direct to the printer, for the period print
    QPushButton* BitBtn3 = nullptr;
    QPushButton* BitBtnUci = nullptr;
    // "Imprimir" of the assessment page: the current assessment, front and back.
    TImpressaoAvaliacao* Avaliacao = nullptr;

    // The period dialog: the days and whether only the user's own rows;
    // false when abandoned (tests replace it).
    struct Periodo {
        QDate de, ate;
        bool soDoUsuario = true;
        // The first and the last minute of the range (the last one whole).
        QTime hora1{0, 0}, hora2{23, 59};
        // With soDoUsuario: the author chosen (0: the logged-in user).
        int usuario = 0;
        // "Imprimir" rather than "Tela": straight to the printer.
        bool imprimir = false;
    };
    std::function<bool(const QString& titulo, Periodo&)> escolhePeriodo;
    // Previews or (direct) prints a sheet (tests replace it); false when the
    // print failed (nothing is then marked printed).
    std::function<bool(const report::Document&, bool direto)> saida;

private:
    // Saves what is being written when the user says so; false stops the print.
    bool gravaPendente(bool paraSeNao);
    void imprimePeriodo(const QString& titulo, const QString& tipo, bool direto);
    void marcaImpressas(TFicha_EvolucaoRetrato& ficha);
    void limpaTudoDoPaciente();
    TFicha_EvolucaoRetrato* ficha(bool paisagem);
    // Stands the shared attendance on the current evolution's; false without an evolution.
    bool preparaReferencia();
    void releLista();

    TCad_Enfermagem* m_janela;
    TFicha_EvolucaoRetrato* m_paisagem = nullptr;
    TFicha_EvolucaoRetrato* m_retrato = nullptr;
    TFicha_EvolucaoOutInf* m_uci = nullptr;
    // The two selection dialogs, kept so the last choice is offered again.
    TFiltroLancEvolucao* m_filtroTodos = nullptr;
    TFiltroLancEvolucao* m_filtroServico = nullptr;
    TFichaReferencia* m_referencia = nullptr;
    TFichaReferencia2* m_contraReferencia = nullptr;
};
