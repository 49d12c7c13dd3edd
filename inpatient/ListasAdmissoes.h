#pragma once
// The inpatient lists of a period: admissions (the list, the register book,
// by ward), discharges (the list, by ward, with guides and extensions, by
// insurer, by ward passed), the ward movement, the discharge control and
// the occupation list by date. The selection window "Seleção de
// Internamentos" fills a Selecao; each list assembles its conditions from
// the choices made, and every typed value (codes, dates, times, bands,
// specialty, TISS reason) reaches the server as a bound parameter.
#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QTime>

namespace db {
class Query;
}
namespace report {
struct Document;
}

namespace listasadm {

struct Selecao {
    // "1" admissions, "2" discharges, "5" ward movement, "10" discharge
    // control, "11" occupation list by date.
    QString modo = QStringLiteral("1");
    QDate data1 = QDate::currentDate(), data2 = QDate::currentDate();
    QString hora1 = QStringLiteral("00:00"), hora2 = QStringLiteral("23:59");
    // Insurer range as typed in the two code edits; "Todos" leaves it out
    // where the list allows.
    bool todosConvenios = true;
    QString convenio1 = QStringLiteral("0"), convenio2 = QStringLiteral("999999");
    QString nomeConvenio1, nomeConvenio2;
    bool todasAlas = true;
    int ala1 = 0, ala2 = 32767;
    // Codes of the attendance types ticked (TIPO), in list order.
    QList<int> tipos;
    // Internment type code "5".."9", empty for all.
    QString tipoInternacao;
    bool uti = true, apartamento = true, enfermaria = true;
    int origem = 0;     // 0 all, else CPS1.ORIGEM
    int tipoAlta = 0;   // 0 "Tudo", else CPS1.MOTIVO
    bool motivoTissCps = false, motivoTissTrat = false;
    QString motivoTiss;   // TISS114.CODIGO as stored
    bool todasEspecialidades = true;
    QString especialidade, nomeEspecialidade;   // CODESP as stored, NOME
    bool permanencia = false;
    QString permanencia1 = QStringLiteral("0"), permanencia2 = QStringLiteral("999");
    bool faixa = false;
    QString idade1 = QStringLiteral("0"), idade2 = QStringLiteral("120");
    QString sexo = QStringLiteral("A");
    bool porAla = false;    // "Admissões/Altas Por Alas"
    int tipoRel = 0;        // 0 "Normal", 1 "Livro de Registro"
    int modAltas = 0;       // 0 "Normal", 1 guides by date, 2 by insurer, 3 by ward
    int selecao = 0;        // 0 "Movimentação", 1 "Admissões", 2 "Altas/Obitos/Outros"
    bool resumo = false;    // "Resumo do Relatório"
    bool totais = true;     // "Totais por Convenio/Alas"
    QString dataExtra;      // "E" sending, "F" billing, empty none
    bool soVencidas = false;
    QDate hoje = QDate::currentDate();
};

// The typed values read as numbers, dates and times.
struct Valores {
    int convenio1 = 0, convenio2 = 0;
    int permanencia1 = 0, permanencia2 = 0;
    int idade1 = 0, idade2 = 0;
    QTime hora1, hora2;
    bool comHora = false;   // the times differ from 00:00 and 23:59
};

// Checks what the chosen list uses; false with a message when a typed
// value is not a number, a time does not exist, the period is reversed or
// a chosen filter has no value.
bool valida(const Selecao& s, Valores& v);

// The report each choice prints.
enum class Lista {
    Internamentos, LivroRegistro, AdmissaoAla, AltaAla, Altas, AltasGuias, AltasConvenio, AltasPorAla, MovDep,
    Parciais, MovDep1
};
Lista listaDe(const Selecao& s);

// Each list's main query prepared on `q` (SQL and bound parameters); false
// when the selection is invalid (message shown).
bool prepara(db::Query* q, const Selecao& s, Lista lista);
// The admissions list's counts by insurer and by ward.
bool preparaContaConvenio(db::Query* q, const Selecao& s);
bool preparaContaAla(db::Query* q, const Selecao& s);

// Whole days of a stay of the register book and of the occupation list by
// date: an admission after 10:00 counts one day more once discharged.
int diasLivro(const QDate& admissao, const QTime& horaAdmissao, const QDate& saida, const QDate& hoje);

// Days in bed of one bed period of the ward movement (see the list).
struct PeriodoMov {
    QDate inicio;
    QDate fim;        // end of the bed period, null while open
    QTime horaFim;
    QDate saida;      // discharge of the stay, null when not discharged
    QTime horaSaida;
};
int diasMovimento(const PeriodoMov& p, const QDate& di, const QDate& df);

// "25,00%": a count's share of a total, two decimals.
QString percentual(int parte, int total);

// The printed lists; no pages when the selection is invalid, and none for
// the lists that do not print without rows.
report::Document documento(const Selecao& s);

// Each list's form. "Listagem de Internamentos" with its counts.
struct TListaInternamentos {
    static report::Document Documento(const Selecao& s);
};
// "Livro de Internados", the register book.
struct TMapaInternados1 {
    static report::Document Documento(const Selecao& s);
};
// "Admissões por Período - Ala" and "Altas por Período - Ala": bed periods
// begun or ended in the period; printed also without rows.
struct TRelAdmissaoALA {
    static report::Document Documento(const Selecao& s);
};
struct TRelAltaALA {
    static report::Document Documento(const Selecao& s);
};
// "Listagem de Alta Hospitalar": the discharges with their summary by
// reason, admission type, insurer and ward.
struct TListaAltas {
    static report::Document Documento(const Selecao& s);
};
// "ALTAS - Guia / Prorrogação" by discharge date or insurer, and "ALTAS
// por ala" (a stay under every ward it passed).
struct TListaAltas1 {
    static report::Document Documento(const Selecao& s);
};
struct TListaAltas2 {
    static report::Document Documento(const Selecao& s);
};
// "Movimentação por Departamento (1)", "Controle de Altas" and "Mapa de
// Ocupação por Data".
struct TListaMovDep {
    static report::Document Documento(const Selecao& s);
};
struct TListaParciais {
    static report::Document Documento(const Selecao& s);
};
struct TListaMovDep1 {
    static report::Document Documento(const Selecao& s);
};

}  // namespace listasadm
