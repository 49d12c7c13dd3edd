#pragma once
// The rules of an AIH row (CPSSUSAIH): the public system's code tables of
// its coded fields (what is offered, what is stored, what is shown again),
// the check of each field as its value is set, the checks of the whole row
// before it is stored and the filling of a new row from its attendance.
// The screen, the file import and the tests all go through these.
#include <QtCore/QLatin1String>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>
#include <functional>
#include <vector>

namespace db {
class DataSet;
class Field;
}

namespace aih {

// One entry of a code table: the stored code, the text offered in the list
// (empty: not offered) and the text shown again for the stored code (empty:
// the list shows nothing).
struct Codigo {
    const char* codigo;
    const char* escolha;
    const char* mostrado;
};

struct TabelaCodigos {
    const char* campo;
    int guarda;          // leading characters of the chosen text stored
    bool numero;         // stored as a number (the contraceptive methods)
    std::vector<Codigo> codigos;
    // The texts offered, in order (an entry may offer two texts for one code).
    QStringList escolhas() const;
    // The text shown for a stored value; empty when the table shows nothing for it.
    QString mostrado(const QString& valor) const;
    // What a chosen text stores: its leading characters (trimmed).
    QString codigoDe(const QString& escolha) const;
};

// Every coded field of the AIH, once.
const std::vector<TabelaCodigos>& Tabelas();
// The table of a field; null when the field is not coded.
const TabelaCodigos* Tabela(QLatin1String campo);

// The critique-release check boxes: field and the code stored when ticked.
struct Liberacao {
    const char* campo;
    const char* codigo;
    const char* texto;
};
const std::vector<Liberacao>& Liberacoes();

// The six delivery procedures (10-digit SUS codes).
bool ProcedimentoParto(const QString& codigo);
inline constexpr const char* kVasectomia = "0409040240";
inline constexpr const char* kLaqueadura = "0409060186";

// The attendance an AIH belongs to, read from the database by its code
// (never from whatever another window last showed): the attendance's row
// with its physician's CPF, and its patient's row.
struct Atendimento {
    int codigo = 0;
    QVariantMap cps;
    QVariantMap paciente;
    bool carrega(int codigoCps);
    QString c(const char* coluna) const;
    QString p(const char* coluna) const;
    // The patient's sex ("M", "F" or empty).
    QString sexo() const { return p("SEXO").left(1).toUpper(); }
};

// The street type of a street text ("008", "100", ... "081").
QString TipoLogradouro(const QString& endereco);
// The race or colour code of the patient's colour; empty for an unknown one.
QString RacaCor(const QString& cor);
// The responsible person by the age at the attendance date.
QString Responsavel(const QDate& nascimento, const QDate& atendimento, const QString& mae, const QString& responsavel,
                    const QString& segurado);

// The rules hung on one AIH dataset. Made once per dataset, before it opens.
class Regras {
public:
    explicit Regras(db::DataSet& aih);

    // The attendance of the row being checked or filled.
    Atendimento atendimento;
    // The import switches these off while it runs.
    bool checaRegistro = true;
    bool checaCartao = true;
    // Shows the page and control of a field the before-save checks ask for.
    std::function<void(const QString& campo)> mostraCampo;

    // The checks of the whole row (raise db::Abort after their message).
    void checaAntesDeGravar();
    // Fills a row just appended from `atendimento`; a check that refuses a
    // value ends the filling (db::Abort caught here), leaving the row open.
    void preencheNova();

private:
    void liga();
    void valida(db::Field& f);
    void depois(db::Field& f);
    void checaCid(db::Field& f, const QString& valor);
    bool editando() const;

    db::DataSet& m_aih;
};

}  // namespace aih
