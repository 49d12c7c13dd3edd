#pragma once
// The ward registry "Cadastro de Alas": the wards one at a time with their
// beds, the state history of the selected bed (cleaning, works,
// deactivation, reservation), whose open row sets the bed's state, and the
// picture map of every ward and bed. Wards and beds are the shared lists of
// the data module; the window edits only the state rows and the ward picture.
#include <QtWidgets/QWidget>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TMapaLeitos;

namespace Ui {
class TCad_Alas2;
}
namespace db {
class DataSet;
class DataSource;
}
namespace ui {
class DBEdit;
class DBGrid;
}

class TCad_Alas2 : public QWidget {
    Q_OBJECT
public:
    explicit TCad_Alas2(QWidget* parent = nullptr);
    ~TCad_Alas2() override;

    // Rights, the bed list's own filter back, the state rows, the buttons.
    void FormActivate();
    // Moves through the wards in ascending code order.
    void PrimeiroClick();
    void AnteriorClick();
    void ProximoClick();
    void UltimoClick();
    // "Vai para o Registro...": asks a code and moves to that ward.
    void VaiParaClick();
    void AlterarClick();
    void GravarClick();
    void CancelarClick();
    // The picture map, built or renewed each time its page is shown.
    void MontaMapa();
    // A file chosen for the ward picture (asked by a double click).
    void CarregaImagem(const QString& arquivo);

    // The state code a history text gives the bed; empty when it names none.
    static QString CodigoEstado(const QString& texto);

    db::DataSet* Movimento = nullptr;
    db::DataSource* xMovimento = nullptr;

    QTabWidget* PageControl1 = nullptr;
    ui::DBGrid* DBGrid1 = nullptr;
    ui::DBGrid* DBGrid2 = nullptr;
    QPushButton* Primeiro = nullptr;
    QPushButton* Anterior = nullptr;
    QPushButton* Proximo = nullptr;
    QPushButton* Ultimo = nullptr;
    QPushButton* Alterar = nullptr;
    QPushButton* Gravar = nullptr;
    QPushButton* Cancelar = nullptr;
    QPushButton* BotaoVaiPara = nullptr;
    QLabel* LabelEstado = nullptr;
    QLabel* Imagem = nullptr;
    QCheckBox* AlaAtiva = nullptr;
    QCheckBox* AlaEmergencia = nullptr;
    QRadioButton* Estados[5] = {};
    TMapaLeitos* Mapa = nullptr;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* alvo, QEvent* e) override;

private:
    void mostraAla();
    void mostraLeito();
    void atualizaBotoes();
    void gravaEstadoLeito();
    void gravaImagemPendente();

    std::unique_ptr<Ui::TCad_Alas2> m_ui;
    bool m_podeAlterar = true;
    bool m_imagemPendente = false;
};
