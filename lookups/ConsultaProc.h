#pragma once
// Picker of a service of the services catalogue as the current insurer's
// tables price it: at most 51 rows, searched as the user types (name, alias,
// mnemonic or code), limited to the insurer's procedure and fee tables (or to
// what the insurer's own list holds, SERVICOSCONVENIO), with the price of
// each row on demand (VALORAMBEXATO). Typed texts and table numbers are bound.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtWidgets/QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;

namespace Ui {
class TConsultaProc;
}
namespace db {
class DataSource;
class Query;
}
namespace ui {
class DBGrid;
}

class TConsultaProc : public QDialog {
    Q_OBJECT
public:
    enum { Escolheu = 1, Abandonou = 2 };

    explicit TConsultaProc(QWidget* parent = nullptr);
    ~TConsultaProc() override;

    // Prepares the list for the current insurer (shared Convenio) and
    // attendance (shared CPS1) and shows the dialog modally.
    int ShowModalParts();
    // The preparation alone.
    void prepara();
    // Runs the search now (the timer runs it after a pause in typing).
    void Busca();

    int CodigoServ() const;
    QString CodigoAMB() const;
    QString Query1GRUPOSUS() const;

    QDate DataProc;
    QString TeclaInicial;
    int TabelaProc = 0;
    QString w_CampoGrupo = QStringLiteral("GRUPO");

    QLineEdit* w_Busca = nullptr;
    QLabel* w_TextoBusca = nullptr;
    QGroupBox* w_Tabela = nullptr;
    QRadioButton* w_TabelaAmbas = nullptr;
    QRadioButton* w_TabelaHonorarios = nullptr;
    QRadioButton* w_TabelaTaxas = nullptr;
    QGroupBox* w_Ordem = nullptr;
    QRadioButton* w_OrdemNome = nullptr;
    QRadioButton* w_OrdemApelido = nullptr;
    QRadioButton* w_OrdemMnemonico = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QComboBox* w_Tipo = nullptr;
    QLabel* PanelConsulta = nullptr;
    ui::DBGrid* DBGrid1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QTimer* Timer1 = nullptr;
    db::Query* Query1 = nullptr;
    db::DataSource* DataSource = nullptr;

Q_SIGNALS:
    void buscaFeita();

public Q_SLOTS:
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    enum class TipoTabela { Ambas, Honorarios, Taxas };
    TipoTabela tipoTabela() const;
    void montaFonte();
    void montaOrdem();
    void montaColunas();
    void ligaParametros();
    void reabre();
    void preenchePainel();
    void remontaLista();
    void mudouTabela();
    void mudouOrdem();
    void ordenaTitulo(int coluna);
    void tique();

    std::unique_ptr<Ui::TConsultaProc> m_ui;
    int m_tiques = 0;
    bool m_pendente = false;
    bool m_mista = false;
    bool m_saudePublica = false;
    int m_convenio = 0;
    int m_plano = 0;
    int m_tabProc = 0;
    int m_tabTaxa = 0;
    QString m_condicaoPlano;
    QString m_campoColuna2 = QStringLiteral("A_NOME");
    QVariant m_codigoServ;
    QString m_codigoAMB;
    QString m_grupoSUS;
};

TConsultaProc* ConsultaProc();
