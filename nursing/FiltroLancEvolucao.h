#pragma once
// "Seleção de Lançamentos": the period (interval, days and minutes) and,
// when the box is ticked, the one author whose evolutions of an attendance
// are printed on the listing sheet. The caller keeps the instance, so the
// last choice is offered again.
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtWidgets/QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

class TFiltroLancEvolucao : public QDialog {
    Q_OBJECT
public:
    explicit TFiltroLancEvolucao(QWidget* parent = nullptr);

    QString pcodigocps;
    QComboBox* w_Intervalo = nullptr;
    QDateEdit* w_Data1 = nullptr;
    QDateEdit* w_Data2 = nullptr;
    QLineEdit* w_Hora1 = nullptr;
    QLineEdit* w_Hora2 = nullptr;
    QCheckBox* cbusuario = nullptr;
    QComboBox* dblkUsuario = nullptr;   // data: the user's CODIGO
    QPushButton* BitBtn1 = nullptr;     // "&Tela"
    QPushButton* BitBtn2 = nullptr;     // "&Imprimir"
    QPushButton* BitBtn3 = nullptr;     // "&Fechar"

    // What was chosen when the dialog was accepted.
    QDateTime de() const;
    // The last moment of the range: the second :59 of the end minute.
    QDateTime ate() const;
    // The chosen author; 0 when every author is listed.
    int usuario() const;
    // "&Imprimir" was pressed (not "&Tela").
    bool imprimir() const { return m_imprimir; }

    // Reads the active users into the lookup and selects `atual` there.
    void carregaUsuarios(int atual);
    void w_IntervaloChange();

private:
    void confirma(bool imprimir);
    bool m_imprimir = false;
};
