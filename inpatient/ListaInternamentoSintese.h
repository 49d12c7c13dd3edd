#pragma once
// "Listagem de Internamentos (Permanência)": every admission in hospital
// during a period with its days inside the period, its bed periods and its
// exit; the counts by care type, the mean stay, readmissions within 30
// days, the days per ward and the patients who passed through intensive
// care and through wards. Chosen in "Selecionar ...." (TFiltroDataInter)
// from the transfer summary's "Lista de Internados".
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtWidgets/QDialog>
#include <functional>
#include <memory>

class QComboBox;
class QDateEdit;

namespace report {
struct Document;
}
namespace Ui {
class TFiltroDataInter;
}

namespace sintese {

// Days of an admission inside [inicio, fim], both days counted; `saida`
// null while in hospital.
int diasAdmissao(const QDate& admissao, const QDate& saida, const QDate& inicio, const QDate& fim, const QDate& hoje);
// Nights of a bed period inside [inicio, fim]; `termino` null while open.
int diasPeriodo(const QDate& comeco, const QDate& termino, const QDate& inicio, const QDate& fim, const QDate& hoje);
// The mean stay: two decimals at most, in the shortest form ("3,5", "4").
QString media(int dias, int admissoes);

struct TListaInternamentoSintese {
    static report::Document Documento(const QDate& data1, const QDate& data2, const QDate& hoje = QDate::currentDate());
};

}  // namespace sintese

class TFiltroDataInter : public QDialog {
    Q_OBJECT
public:
    explicit TFiltroDataInter(QWidget* parent = nullptr);
    ~TFiltroDataInter() override;

    void w_IntervaloClick();
    // "&Tela": the list of the period in its preview.
    void BitBtn1Click();

    // Where the list goes; tests look at the document.
    std::function<void(const report::Document&)> saida;

    QDateEdit* w_Data1 = nullptr;
    QDateEdit* w_Data2 = nullptr;
    QComboBox* w_Intervalo = nullptr;

private:
    std::unique_ptr<Ui::TFiltroDataInter> m_ui;
};
