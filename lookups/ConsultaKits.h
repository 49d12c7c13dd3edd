#pragma once
// The kits lookup ("Consultar Kits"): the active kits of PACOTE1 by name
// and filter group, with their value for an insurer when the company asks
// for it, or the insurer packages of PACPLAN ("Kits1"); the opener reads
// the chosen kit, the number of kits and, when it shows them, the launch
// date and the professional.
//
// A caller: sets Label3 to "Kits" (or "Kits1"), optionally TeclaInicial and
// CodConvenio, shows pnLanca / edMedico when it needs them, calls ShowKits
// (or ShowModalParts, ShowKits1) and, on 1, reads Pacote (Pacote1), edKit.
#include <QtCore/QString>
#include <QtWidgets/QDialog>
#include <memory>

class QButtonGroup;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace Ui {
class TConsultaKits;
}
namespace db {
class DataSource;
class Query;
}
namespace ui {
class DBGrid;
}
namespace busca {
class Digitacao;
}

class TConsultaKits : public QDialog {
    Q_OBJECT
public:
    explicit TConsultaKits(QWidget* parent = nullptr);
    ~TConsultaKits() override;

    int Pacote() const;
    int Pacote1() const;
    void setPacote(int) {}
    void setPacote1(int) {}

    int ShowModalParts();
    int ShowKits();
    int ShowKits1();

    void Busca();
    // The filter item chosen (0 "Todos" ... 8 "Kit Acesso Ven.").
    int filtro() const;
    void setFiltro(int item);

    bool Incluir = false;
    QString TeclaInicial;
    int CodConvenio = 0;
    bool PRIMEIRAVEZ = true;

    QLabel* Label3 = nullptr;
    QLineEdit* w_Busca = nullptr;
    QGroupBox* w_Filtro = nullptr;
    ui::DBGrid* DBGrid1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QFrame* pnKit = nullptr;
    QSpinBox* edKit = nullptr;
    QFrame* pnLanca = nullptr;
    QLineEdit* meLanca = nullptr;
    QLineEdit* edMedico = nullptr;
    QLabel* Label5 = nullptr;
    db::Query* Query1 = nullptr;
    busca::Digitacao* digitacao() const { return m_digitacao; }

    static const QStringList& itensFiltro();

Q_SIGNALS:
    void buscaFeita();

public Q_SLOTS:
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool kits() const;
    bool kits1() const;
    int planoAtendimento() const;
    void ligaBanco();
    void listaKits(bool comValor);
    void listaKits1(bool soAtivos);
    void ativa();
    void reabre();
    void filtroMudou();
    void ordena(int coluna);
    void moveLista(int passo);
    void poeGrupo(int linha, bool ouSemGrupo);

    std::unique_ptr<Ui::TConsultaKits> m_ui;
    QButtonGroup* m_filtro = nullptr;
    db::DataSource* m_fonte = nullptr;
    busca::Digitacao* m_digitacao = nullptr;
    QString m_tipoLista;   // the kind the list was built for
};

TConsultaKits* ConsultaKits(QWidget* opener = nullptr);
