#pragma once
// The two commercial price guides the installation imports into the main
// database, searched as the user types: "Itens do Simpro" (materials; the
// page of an item in the printed guide may be noted) and "Consulta ao
// BrasIndice" (medicines, read only). Whatever is typed reaches the server
// only as a bound parameter.
#include <QtCore/QString>
#include <QtWidgets/QWidget>
#include <memory>

class QLineEdit;
class QPushButton;

namespace Ui {
class TSimpro;
class TConsultaBrasIndice;
}  // namespace Ui
namespace db {
class DataSet;
class DataSource;
class Query;
}  // namespace db
namespace busca {
class Digitacao;
}
namespace ui {
class DBGrid;
}

class TSimpro : public QWidget {
    Q_OBJECT
public:
    explicit TSimpro(QWidget* parent = nullptr);
    ~TSimpro() override;

    // The search of the typed text (the timer runs it after a pause): from
    // the first name at or after the text, or, for a text that starts with
    // "%", the names matching it as a pattern, case ignored.
    void Busca();
    // "Por Código": the code asked for, as a number against the Simpro code,
    // then as typed against the TUSS code; every item when neither finds one.
    void bbPesqCodigoClick();

    QLineEdit* w_Nome = nullptr;
    QPushButton* bbPesqCodigo = nullptr;
    ui::DBGrid* DBGrid1 = nullptr;
    db::DataSet* Simpro = nullptr;
    busca::Digitacao* digitacao() const { return m_digitacao; }

Q_SIGNALS:
    void buscaFeita();

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void ativa();
    void reabre();

    std::unique_ptr<Ui::TSimpro> m_ui;
    db::DataSource* m_fonte = nullptr;
    busca::Digitacao* m_digitacao = nullptr;
};

class TConsultaBrasIndice : public QWidget {
    Q_OBJECT
public:
    explicit TConsultaBrasIndice(QWidget* parent = nullptr);
    ~TConsultaBrasIndice() override;

    // The search of the three edits (the timer runs it after a pause): the
    // item and the presentation from the typed names on, the TUSS/TISS
    // number as TUSS of 8 or TISS of 10 digits. A number edit that does not
    // hold a whole number is told and searches nothing.
    void Busca();

    QLineEdit* w_Nome = nullptr;   // "Item"
    QLineEdit* Edit1 = nullptr;    // "Apresentação"
    QLineEdit* Edit2 = nullptr;    // "TUSS/TISS"
    ui::DBGrid* DbGrid1 = nullptr;
    db::Query* BrasIndice = nullptr;
    busca::Digitacao* digitacao() const { return m_digitacao; }

Q_SIGNALS:
    void buscaFeita();

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void ativa();

    std::unique_ptr<Ui::TConsultaBrasIndice> m_ui;
    db::DataSource* m_fonte = nullptr;
    busca::Digitacao* m_digitacao = nullptr;
};
