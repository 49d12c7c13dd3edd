#pragma once
// The selection text of the production report: what the production dialog's
// choices become for the fee procedure HONORARIO, and the lines that
// describe them on the report. The text is a WHERE clause of the attendance
// items, quoted as the argument of the procedure CPS, followed by joins and
// conditions on the rows that come back. It is built only from what the
// program formats itself (dates, keys, times and codes checked here), never
// from typed text: a time or a code that is not what its control allows is
// refused with a message naming it.
#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace producao {

// Which date of an item the period applies to.
enum class BaseData { Nenhuma, Lancamento, Fatura, Recebimento, RecebimentoItem };

struct OpcoesFiltro {
    BaseData base = BaseData::Nenhuma;
    QDate inicio;
    QDate fim;
    QString hora1 = QStringLiteral("00:00");
    QString hora2 = QStringLiteral("23:59");
    bool porHora = false;            // "Filtrar pela hora": the time of day alone

    bool usuario = false;            // "Usuário"
    int usuarioChave = 0;
    QString usuarioNome;

    QStringList tipos;               // checked attendance types, "01-AMBULATORIO"

    bool depto = false;              // "Depto": the users of the department, newest first
    QList<int> usuariosDepto;

    bool todosConvenios = true;
    int convenio1 = 0;
    int convenio2 = 0;

    bool guiaEnf = true, guiaApto = true, guiaUti = true, guiaCC = true;

    bool reciboParticular = false;   // company parameter "HonorarioParticularRecibo"

    bool todosProcedimentos = true;  // "Cód AMB" "Todos"
    QString tipoServico;             // "Todos" or "B-Consultas"...
    QString codigo1 = QStringLiteral("0000000000");
    QString codigo2 = QStringLiteral("9999999999");

    bool semCpsZerada = true;

    bool todosMedicos = false;
    int medico1 = 0;
    int medico2 = 0;

    bool unidade = false;            // "Und. Ng."
    int unidadeChave = 0;
    QString unidadeNome;

    bool todasEmpresas = true;
    int empresa = 0;
    QString empresaNome;

    bool empresaSUS = false;         // company type "3": no insurer class
    int classeIndice = 0;            // index of the insurer class chosen; -1 typed text
    QString classeTexto;

    QString tipoFatura = QStringLiteral("Todos");
};

struct Filtro {
    QString texto;
    QStringList descricao;
};

// The text and its description lines; `tabela` is the alias of the item
// rows in the joins. Throws std::runtime_error (the message says which
// choice) for a time, procedure code, service type or insurer class that
// is not of its form.
Filtro montaFiltro(const OpcoesFiltro& o, const QString& tabela = QStringLiteral("CPS"));

// "05/31/2024"
QString dataFiltro(const QDate& d);

}  // namespace producao
