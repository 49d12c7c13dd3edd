#pragma once
// "Passagem Plantão": the shift hand-over notes of the attendance in the
// record window's header (table PASSAPLANTAO). Each note names the
// consultant professional (council number and speciality filled from the
// registry), his note, the nursing observation and what is pending. Only
// the note's author changes or deletes it. The notes of a reference day are
// printed for the attendance, for every attendance, or for the patients
// who now lie in one ward, on a portrait or a landscape sheet.
#include <QtCore/QDate>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtWidgets/QWidget>
#include <functional>
#include <memory>

#include "lookups/ImprimeSQL.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QPushButton;
class TCad_Enfermagem;
namespace db {
class DataSet;
class DataSource;
class Query;
}
namespace report {
struct Document;
class Report;
}
namespace ui {
class DBGrid;
}

namespace passaplantao {

// The condition of the hand-over print, bound to :DE, :ATE (the day's
// first moment and the next day's), :CODIGOCPS or :ALA: by ward when
// `porAla`, else every attendance when `todas`, else the attendance.
QString Condicao(bool porAla, bool todas);

// The hand-over sheet of the notes its query holds (portrait or landscape A4).
class TRelPassaPlantao {
public:
    explicit TRelPassaPlantao(bool vertical);
    ~TRelPassaPlantao();
    // Reads the notes of day `dia` chosen as Condicao says; the ward or the
    // attendance by `chave`. The sheet is headed by the company of the
    // insurer of `atendimento`, the record's attendance.
    void Abre(const QDate& dia, bool porAla, bool todas, int chave, qint64 atendimento);
    report::Document Documento();
    db::Query* passaPlantao() const { return m_query.get(); }
    QString w_dataref;

private:
    // The attendance of the current note: patient, insurer, entries, diagnosis, physician, bed.
    void carregaGrupo();
    void monta(const relsql::Empresa& empresa);
    std::unique_ptr<db::Query> m_query;
    std::unique_ptr<report::Report> m_relatorio;
    bool m_vertical = false;
    relsql::Empresa m_empresa;
    QMap<QString, QString> m_grupo;
};

}  // namespace passaplantao

class TPassagemPlantao : public QWidget {
    Q_OBJECT
public:
    explicit TPassagemPlantao(TCad_Enfermagem* janela, QWidget* parent);
    ~TPassagemPlantao() override;

    db::DataSet* PassaPlantao = nullptr;
    db::DataSource* xPassaPlantao = nullptr;
    ui::DBGrid* DBGrid1 = nullptr;
    QPushButton *Incluir2 = nullptr, *Gravar2 = nullptr, *Cancelar2 = nullptr, *Alterar2 = nullptr, *Excluir2 = nullptr,
                *BitBtn13 = nullptr;
    QDateEdit* w_Data1 = nullptr;
    QCheckBox *CheckBox7 = nullptr, *cbAla = nullptr, *w_VerticalPP = nullptr;
    QComboBox* w_Ala = nullptr;

    // Reads the notes of the attendance in the header (closed without one).
    void abre();
    void fecha();

    void Incluir2Click();
    void Alterar2Click();
    void Gravar2Click();
    void Cancelar2Click();
    void Excluir2Click();
    void cbAlaClick();
    void BitBtn13Click();
    // The ellipsis of the grid's professional and speciality columns.
    void DBGrid1EditButtonClick(const QString& coluna);

    // The lookups (tests replace them): the code chosen, empty when abandoned.
    std::function<QString()> escolheMedico;
    std::function<QString()> escolheEspecialidade;
    // Shows the printed sheet (tests replace it).
    std::function<void(const report::Document&)> mostra;

private:
    void exigeDireito(const char* coluna);
    void regraDoAutor();
    void antesDeGravar();
    void validaMedico();
    void validaEspecialidade();
    void estado();

    TCad_Enfermagem* m_janela;
    std::unique_ptr<passaplantao::TRelPassaPlantao> m_vertical, m_horizontal;
};
