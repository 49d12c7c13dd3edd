#pragma once
// The medication lookup: the therapeutic items of the drug table and the
// professionals' medication models (BRASINDICE1), searched as the user types,
// with the chosen item's posology model shown beside the list.
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtWidgets/QDialog>
#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTimer;

namespace Ui {
class TConsultaVantelo;
}
namespace db {
class DataSource;
class Query;
}
namespace ui {
class DBGrid;
class DBRichEdit;
}

class TConsultaVantelo : public QDialog {
    Q_OBJECT
public:
    explicit TConsultaVantelo(QWidget* parent = nullptr);
    ~TConsultaVantelo() override;

    // The key the caller's field got; the first search text.
    QString TeclaInicial;
    bool Incluir = false;

    // Prepares the list and shows the dialog modally: 1 when an item was chosen.
    int ShowBras();
    // The same preparation without showing (the caller or a test shows it).
    void preparaBras();

    // Read from the chosen row.
    QString BrasIndice() const;
    QString Medicamento() const;
    QString Administracao() const;
    QString Apresentacao() const;
    int Quantidade() const;
    QVariant Modelo() const;

    // Runs at each tick of Timer1: the search, 10 ticks after the last key.
    void Timer1Timer();
    void DBGrid1TitleClick(int coluna);

    db::Query* Query1 = nullptr;
    db::DataSource* DataSource1 = nullptr;
    QLineEdit* w_Busca = nullptr;
    QCheckBox* w_BuscaParcial = nullptr;
    ui::DBGrid* DBGrid1 = nullptr;
    ui::DBRichEdit* DBRichEdit1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QTimer* Timer1 = nullptr;

    int tiques() const { return m_tiques; }
    bool buscaPendente() const { return m_pendente; }

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void done(int r) override;

private:
    void FormActivate();
    QString texto(const char* campo) const;

    std::unique_ptr<Ui::TConsultaVantelo> m_ui;
    int m_tiques = 0;
    bool m_pendente = false;
};
