#pragma once
// The insurer lookup: lists the insurers by name with logo, code, national
// agency code and situation, follows the typed text, can hide the insurers
// no longer active, and hands back the chosen insurer's code.
//
// A caller: sets TeclaInicial (or clears it), calls Show(); on 1 reads
// CodigoConv() once (the read closes the list).
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtWidgets/QDialog>
#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTimer;
class QToolButton;

namespace Ui {
class TConsultaConvenio;
}
namespace db {
class DataSource;
class Query;
}
namespace ui {
class DBGrid;
}

class TConsultaConvenio : public QDialog {
    Q_OBJECT
public:
    explicit TConsultaConvenio(QWidget* parent = nullptr);
    ~TConsultaConvenio() override;

    // Reopens the list and shows the dialog modally; 1 when an insurer was chosen.
    int Show();
    // Shows the dialog modally without reopening the list first.
    int ShowModalParts();
    // The list as the activation leaves it (tests and callers that show it themselves).
    void prepara();

    // The insurer of the current row, then closes the list; 0 without a row.
    int CodigoConv();

    // The search of the typed text, now.
    void Busca();

    // The condition of a search (line 1 of the list) and its parameter.
    struct Condicao {
        QString linha;
        QString busca;
    };
    static Condicao montaCondicao(const QString& texto, bool parcial, bool soAtivos);

    QString TeclaInicial;

    QLineEdit* w_Busca = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QCheckBox* w_BuscaParcial = nullptr;
    QCheckBox* w_Ativos = nullptr;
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
    void listaInicial();
    void tique();
    void nomeAnterior();
    void alturas();

    std::unique_ptr<Ui::TConsultaConvenio> m_ui;
    int m_tiques = 0;
    bool m_pendente = false;
    bool m_escolhido = false;
    QVariant m_codigo;
    QString m_busca;
};

// The dialog of the run, created by its first caller.
TConsultaConvenio* ConsultaConvenio();
