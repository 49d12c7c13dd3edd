#pragma once
// The professional lookup: nine professionals at a time from the typed name
// on (or containing it), with council number, CPF, specialities, phones and
// group; narrowed by group and to the active ones. Hands back the chosen
// professional's code.
//
// A caller: calls Show(); on 1 reads A_MEDICOS() and converts it. The search
// text, group and condition are kept between openings.
#include <QtCore/QString>
#include <QtWidgets/QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTimer;
class QToolButton;

namespace Ui {
class TConsultaMedicos;
}
namespace db {
class DataSource;
class Query;
}
namespace ui {
class DBGrid;
}

class TConsultaMedicos : public QDialog {
    Q_OBJECT
public:
    explicit TConsultaMedicos(QWidget* parent = nullptr);
    ~TConsultaMedicos() override;

    // Reopens the list with its current condition and shows the dialog modally.
    int Show();
    void prepara();
    // The professional of the current row as text; empty without a row.
    QString A_MEDICOS() const;

    // Builds the condition from the controls and reopens the list when it changed.
    void Busca();

    struct Condicao {
        QString linha;
        QString busca;
        QString grupo;
    };
    static Condicao montaCondicao(const QString& texto, bool parcial, bool soAtivos, const QString& grupo);

    QLineEdit* w_Busca = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QComboBox* TipoProfissional = nullptr;
    QCheckBox* SoAtivos = nullptr;
    QCheckBox* w_BuscaParcial = nullptr;
    ui::DBGrid* DBGrid1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QTimer* Timer1 = nullptr;
    db::Query* Query1 = nullptr;
    db::DataSource* DataSource = nullptr;

Q_SIGNALS:
    void buscaFeita();

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void tique();
    void nomeAnterior();
    void especialidades(db::Query& q);

    std::unique_ptr<Ui::TConsultaMedicos> m_ui;
    int m_tiques = 0;
    bool m_pendente = false;
    Condicao m_atual;
};

TConsultaMedicos* ConsultaMedicos();
