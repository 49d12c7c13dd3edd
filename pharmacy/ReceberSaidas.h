#pragma once
// "Lista de Saidas": the ward's receipt of what the pharmacy and the stock
// rooms issued. The stock application writes the issues (SAIDA1, SAIDA2);
// the ward lists those of a period and signs, with a password, that it
// received one. The signature (ASSINATURA1, DATA3) is the only thing this
// system writes in SAIDA1.
#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtWidgets/QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace Ui {
class TReceberSaidas;
}
namespace db {
class Database;
class DataSource;
class Query;
class Transaction;
}  // namespace db
namespace ui {
class DBGrid;
}

namespace recebimento {

enum class Assinatura { Assinada, JaAssinada, NaoConcluida, NaoEncontrada };

// Signs the receipt of the issue for the user at the moment, if it is still
// unsigned and finished by the pharmacy: one conditional update, so that of
// two stations signing at once only one signature stands. Not committed
// here. Otherwise says why nothing was written, as the row stands now.
// An issue already signed: the code of who signed it and when, in
// `assinante` and `quando` when given (0 and invalid while that station's
// signature is still being stored).
Assinatura assina(db::Database& estoque, db::Transaction& tr, qint64 saida, int usuario, const QDateTime& momento,
                  int* assinante = nullptr, QDateTime* quando = nullptr);

// The refusal of an issue already signed, naming who signed it and when (as
// far as known).
QString jaAssinada(const QString& quem, const QDateTime& quando);

}  // namespace recebimento

class TReceberSaidas : public QWidget {
    Q_OBJECT
public:
    explicit TReceberSaidas(QWidget* parent = nullptr);
    ~TReceberSaidas() override;

    // "&Filtrar": the issues of kinds 1, 5 and 8 of the period, newest first,
    // narrowed by the issue number, the cost centre and "Somente não
    // assinados". Every typed value reaches the server bound.
    void BitBtn1Click();
    // "Todos": the cost centre is chosen only while it is unticked.
    void CheckBox10Click();
    // A double click on an issue: its receipt signed with a password.
    void GridSaidasDblClick();

    QDateEdit* w_DataFiltro = nullptr;
    QDateEdit* w_DataFiltro1 = nullptr;
    QComboBox* w_CentrodeCustos = nullptr;   // data: CCUSTO
    QCheckBox* CheckBox10 = nullptr;         // "Todos"
    QCheckBox* CheckBox1 = nullptr;          // "Somente não assinados"
    QLineEdit* wfiltrosaida = nullptr;
    QPushButton* BitBtn1 = nullptr;
    ui::DBGrid* GridSaidas = nullptr;
    ui::DBGrid* GridProdutos = nullptr;
    db::Query* ListaSaidas = nullptr;
    db::Query* Saida2 = nullptr;

    // Asks for the signature: the code of the user who signed, 0 when none
    // did. The main window's signature dialog unless a caller sets another.
    std::function<int(int proposto)> assinatura;

protected:
    bool eventFilter(QObject* alvo, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void abreCentros();
    QString nomeUsuario(int codigo);

    std::unique_ptr<Ui::TReceberSaidas> m_ui;
    db::DataSource* m_fonteSaidas = nullptr;
    db::DataSource* m_fonteItens = nullptr;
    // The users' names of the list, each read once while the window is up.
    QHash<int, QString> m_nomes;
};
