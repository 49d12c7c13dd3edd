#pragma once
// The surgical agenda frame: the surgery bookings (MARCACIRURGIA) of a
// period and a range of professionals, narrowed by booking status, surgery
// type and patient, sorted by any column title and counted. It only reads.
// Host windows put it on a page; the names of its form repeat theirs, so
// it marks itself as a naming scope of its own.
#include <QtCore/QString>
#include <QtWidgets/QWidget>
#include <functional>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVariant;
class TTabFiltro;
class TListaCirurgiaSalas;
class TListaCirurgiaSalasPaisagem;
class TRelMarcacaoCir3;

namespace Ui {
class TAgendaCirurgica;
}
namespace db {
class DataSource;
class Query;
}  // namespace db
namespace ui {
class DBGrid;
}

class TAgendaCirurgica : public QWidget {
    Q_OBJECT
public:
    // Lines of the list's select text that the actions replace.
    static constexpr int LinhaFiltro = 5;
    static constexpr int LinhaOrdem = 6;
    static constexpr int LinhaDirecao = 7;
    // The filter line when no patient is sought.
    static QString FiltroPadrao();

    explicit TAgendaCirurgica(QWidget* parent = nullptr);
    ~TAgendaCirurgica() override;

    // Focus entering the frame from outside: title colour, dates of today and
    // the whole range of professionals.
    void FrameEnter();
    // A period chosen: both dates.
    void w_IntervaloChange();
    // Leaving a code edit moves its list to the code typed.
    void w_Medico1Click();
    void w_Medico2Exit();
    // A choice in a list writes its code into the edit.
    void w_MedicoInicioClick();
    void w_MedicoFimClick();
    // "Todos" ticked: the first and last professional by code.
    void cbTodosMedicosClick();
    // "Filtrar": period, professionals, patient, surgery type and status.
    void BitBtn1Click();
    // After each opening: the count of the rows.
    void TodasCirurgiasAfterOpen();
    // A column title: orders by its column, each click reversing the direction.
    void DbGrid1TitleClick(int coluna);
    // "Busca Paciente": the patient list, then "Filtrar".
    void SB2Click();

    // The three "Imprimir": the landscape room list, the portrait one and the
    // room map of the period, professionals, status and (but the portrait
    // one) surgery type chosen; always previewed. The forms are made on first use.
    void ImprimirSalaClick();
    void BitBtn2Click();
    void BitBtn3Click();
    TListaCirurgiaSalasPaisagem* ListaPaisagem = nullptr;
    TListaCirurgiaSalas* ListaRetrato = nullptr;
    TRelMarcacaoCir3* MapaSalas = nullptr;

    // The status code of the chosen item of rgStatus; empty for "T-Todas".
    QString StatusEscolhido() const;
    // 0 "Todas", 1 "Centro Cirúrgico", 2 "Ambulatorio".
    int TipoEscolhido() const;
    // Shows or hides the insurer column (hosts with a single insurer hide it).
    void mostraColunaConvenio(bool visivel);

    db::Query* TodasCirurgias = nullptr;
    db::Query* Medicos = nullptr;
    db::DataSource* DataSource1 = nullptr;

    QComboBox* w_Intervalo = nullptr;
    QDateEdit* w_Data1 = nullptr;
    QDateEdit* w_Data2 = nullptr;
    QLineEdit* w_Medico1 = nullptr;
    QLineEdit* w_Medico2 = nullptr;
    QComboBox* w_MedicoInicio = nullptr;
    QComboBox* w_MedicoFim = nullptr;
    QCheckBox* cbTodosMedicos = nullptr;
    QLineEdit* edBuscaPac = nullptr;
    QToolButton* SB2 = nullptr;
    QLabel* NomePaciente = nullptr;   // the current row's patient
    QLabel* wTotal = nullptr;
    QGroupBox* rgStatus = nullptr;
    QButtonGroup* BotoesStatus = nullptr;   // ids: the items' positions
    QGroupBox* RadioGroup1 = nullptr;
    QButtonGroup* BotoesTipo = nullptr;
    QGroupBox* rgOrdenaImpresso = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* ImprimirSala = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    ui::DBGrid* DbGrid1 = nullptr;

    // The patient list of "Busca Paciente": the code chosen, empty when none
    // was. Tests replace it.
    std::function<QString()> escolhePaciente;

private:
    // Sets a print's filter line and parameters; false (after the message) without both professional codes.
    bool preparaImpresso(db::Query* q, int linhaFiltro, bool comTipo, const char* fimStatus, QString* tipos);
    QString ordemImpresso() const;
    void enchePara(QComboBox* lista, db::Query* origem);
    void poeMedicos(const QVariant& primeiro, const QVariant& ultimo);
    void focoMudou(QWidget* antes, QWidget* agora);
    void mostraPaciente();
    QString escolhePacienteNaLista();

    std::unique_ptr<Ui::TAgendaCirurgica> m_ui;
    TTabFiltro* m_tabFiltroProprio = nullptr;   // when the run has none
};
