#pragma once
// The physiotherapy sessions of the book's day ("CONTROLE DE SESSÕES"): each
// session tied to a patient and to the attendance that authorises the
// treatment, with its entry and exit times and its state. A session is saved
// only while the attendance has sessions left; the attendance row is locked
// for the check and the write, so two stations cannot both take the last one.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtWidgets/QGroupBox>
#include <functional>

namespace db {
class DataSet;
class DataSource;
class Field;
class Transaction;
}  // namespace db
namespace ui {
class DBGrid;
}
class QDialog;

class TControleSessoes : public QGroupBox {
    Q_OBJECT
public:
    explicit TControleSessoes(QWidget* parent = nullptr);
    ~TControleSessoes() override;

    // The sessions of a day; read only while the panel is shown.
    void mostraDia(const QDate& dia);
    // Shows or hides the panel; the sessions are open exactly while shown.
    void ativa(bool ligado);

    // The attendance lookup of the grid (pick button, F1 or a letter).
    void DBFisioterapiaEditButtonClick(const QString& tecla = QString());
    // The patient's past attendances for the current session.
    void DBFisioterapiaDblClick();

    db::Transaction* TransSessoes = nullptr;
    db::DataSet* MarcaSessoes = nullptr;
    db::DataSource* FonteSessoes = nullptr;
    ui::DBGrid* DBFisioterapia = nullptr;
    QDate dia;

    // The attendance chosen in the lookup (0: none); the lookup by default.
    std::function<double(const QString& tecla)> escolheAtendimento;
    // Shows a modal dialog (tests answer it here).
    std::function<void(QDialog&)> exibeModal;

    // The session states offered by the grid.
    static const QStringList& estados();

private:
    void depoisDeInserir(db::DataSet& ds);
    void antesDeGravar(db::DataSet& ds);
    void depoisDeGravar(db::DataSet& ds);
    void validaAtendimento(db::Field& f);
    void validaPaciente(db::Field& f);
    void reabre(const QVariant& indice);
    QDialog* m_prontuario = nullptr;
};
