#pragma once
// "Mapa do Centro Cirurgico": a range of professionals, a period with a
// daily time window and a status, printed on the surgical-centre map by
// professional (TRelMarcacaoCir). Opened modally by the main menu's
// "&Relatório de Cirurgias Marcadas"; made once and kept, so a second
// opening shows the last choices.
#include <QtCore/QString>
#include <QtWidgets/QDialog>

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTimeEdit;
class QObject;
class TRelMarcacaoCir;
class TTabFiltro;

namespace filtrocir {
// The lookup a code edit of the surgical-centre filters opens with F1.
enum class Consulta { Medicos, Convenios };
// A code edit beside its list, as both filter dialogs have them: leaving the
// edit moves the list to its code, a choice in the list writes its code into
// the edit, and F1 in the edit opens the general lookup of professionals or
// insurers, whose choice goes into the edit and moves the list.
void ligaCodigo(QObject* dono, QLineEdit* edit, QComboBox* lista, Consulta consulta);
// Moves the list to the code in the edit (nothing for a text that is no code).
void segue(QLineEdit* edit, QComboBox* lista);
}  // namespace filtrocir

class TFiltroMarcacaoCir : public QDialog {
    Q_OBJECT
public:
    explicit TFiltroMarcacaoCir(QWidget* parent = nullptr);
    ~TFiltroMarcacaoCir() override;

    // A period chosen: both dates (the times stay).
    void w_IntervaloChange();
    // Leaving a code edit moves its list to the code; a choice in a list writes its code.
    void edMedico1Exit();
    void edMedico2Exit();
    // "&Tela" (preview) and "&Impressora" (print at once).
    void BitBtn1Click(bool direto);
    // The filter line the map gets (values bound, never written into it).
    QString filtro() const;

    QLineEdit* edMedico1 = nullptr;
    QLineEdit* edMedico2 = nullptr;
    QComboBox* w_Medico1 = nullptr;
    QComboBox* w_Medico2 = nullptr;
    QComboBox* w_Intervalo = nullptr;
    QDateEdit* w_Data1 = nullptr;
    QDateEdit* w_Data2 = nullptr;
    QTimeEdit* w_Hora1 = nullptr;
    QTimeEdit* w_Hora2 = nullptr;
    QGroupBox* w_status = nullptr;
    QButtonGroup* Status = nullptr;   // ids: the items' positions
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    TRelMarcacaoCir* RelMarcacaoCir = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    TTabFiltro* m_tabFiltroProprio = nullptr;
};
