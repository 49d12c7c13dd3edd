#pragma once
// The patient list: the one picker of a registered patient. Finds patients
// by name (from the typed name on, partial or phonetic), CPF, identity,
// registration number or mother's name, and hands back the chosen one; the
// user may also start registering a new patient from it.
//
// A caller: shows or hides BitBtn4 ("Incluir nome") and btnIncluir, clears
// IncluirSomenteNome, sets TeclaInicial (or clears it), calls ShowPaciente;
// on 1 the shared patient dataset stands on CodigoPacNo().
#include <QtCore/QString>
#include <QtWidgets/QDialog>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace Ui {
class TConsultaListaPac;
}
namespace db {
class DataSource;
class Query;
}
namespace ui {
class DBGrid;
}
namespace pacbusca {
struct Condicao;
}

class TConsultaListaPac : public QDialog {
    Q_OBJECT
public:
    explicit TConsultaListaPac(QWidget* parent = nullptr);
    ~TConsultaListaPac() override;

    // Lists from the first name and shows the dialog modally; 1 when a
    // patient was chosen.
    double ShowPaciente();
    // Prepares the list as ShowPaciente does, without showing (tests, callers
    // that show the dialog themselves).
    void prepara();
    // The code of the current row of the list; 0 without one.
    double CodigoPacNo() const;

    // Runs the search of the typed text now (the timer runs it after a pause).
    void BuscaNome();
    void BuscaIdentidade();
    void BuscaMatricula();
    void BuscaMae();

    bool Incluir = false;
    QString TeclaInicial;
    QString xMatricula;
    bool IncluirSomenteNome = false;

    QLineEdit* w_Busca = nullptr;
    QCheckBox* w_BuscaParcial = nullptr;
    QCheckBox* CheckFonetica = nullptr;
    QLineEdit* Edit2 = nullptr;
    QPushButton* BitBtn6 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* w_Busca1 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* BitBtn5 = nullptr;
    ui::DBGrid* DBGrid1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn4 = nullptr;
    QPushButton* btnIncluir = nullptr;
    QTimer* Timer1 = nullptr;
    db::Query* Query1 = nullptr;
    db::DataSource* DataSource = nullptr;

Q_SIGNALS:
    // A search ran.
    void buscaFeita();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void aplica(const pacbusca::Condicao& c);
    void buscaPorBotao(const pacbusca::Condicao& c);
    void tique();
    void escolhe();
    void cadastraPaciente();
    void segueCursor();
    bool militar() const;

    std::unique_ptr<Ui::TConsultaListaPac> m_ui;
    int m_tiques = 0;
    bool m_pendente = false;
    // Whether the database has the search indexes (-1: not asked yet); a
    // database not yet upgraded searches by reading the names.
    int m_indicesBusca = -1;
    bool m_seguindo = true;
};

// The list of the run (created by its first caller).
TConsultaListaPac* ConsultaListaPac();
