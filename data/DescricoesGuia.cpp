/*
 * Gathers the texts that guides and insurer sheets show: material descriptions, a professional's
 * identification, procedure guidance and the fields an insurer requires. The first three come from
 * queries of their own on the Fatura database; the insurer and company data come from the shared
 * data module's open datasets. The shared Convenio query therefore has to stand on the right
 * insurer before DadosProfissionalGuia runs, and ListaCamposObrigatorios moves it.
 */
#include "data/DescricoesGuia.h"

#include "core/Documentos.h"
#include "data/ArquivosValores.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/UtilJanelas.h"
#include "data/Dados.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Report.h"
#include "platform/ui/Messages.h"

namespace core {

namespace {

// Gives an empty text for a null, closed or empty query and for a missing field, so callers need
// no checks of their own.
QString guiaTexto(db::Query* q, const char* campo)
{
    if (!q || !q->active() || q->isEmpty()) return QString();
    db::Field* f = q->findField(QLatin1String(campo));
    return f ? f->asString() : QString();
}

}  // namespace

QString DescricaoMatMed(int codigo, const QString& comLaboratorio, const QString& comCodigoTISS)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // The join accepts a match by TUSS or by TISS and can yield several rows; the order by TUSS
    // decides which one FIRST 1 keeps.
    q.setSql(QStringList{
        QStringLiteral("SELECT FIRST 1 MATMED.A_NOME, BRASINDICE.ITEM, BRASINDICE.TUSS, BRASINDICE.APRESENTACAO, MATMED.TISSBRASG, "
                       "BRASINDICE.LABORATORIO"),
        QStringLiteral("FROM MATMED"),
        QStringLiteral("LEFT JOIN BRASINDICE ON ((BRASINDICE.TUSS=MATMED.TUSSG) OR (BRASINDICE.TISS=MATMED.TISSBRASG) )"),
        QStringLiteral("WHERE MATMED.CODIGOMM = :CODIGOMM"), QStringLiteral("ORDER BY BRASINDICE.TUSS")});
    q.setParam(QStringLiteral("CODIGOMM"), codigo);
    q.open();
    if (q.isEmpty()) return QString();
    const auto tx = [&q](const char* c) { return q.fieldByName(QLatin1String(c))->asString(); };
    // ITEM "X" with APRESENTACAO "10 MG" gives "X, 10 MG"; with no BRASINDICE match ITEM is null,
    // read as empty, and the material's own A_NOME is used.
    QString descricao = !tx("ITEM").isEmpty() ? tx("ITEM") + QStringLiteral(", ") + tx("APRESENTACAO") : tx("A_NOME");
    if (comLaboratorio == QLatin1String("S")) descricao += QLatin1Char(' ') + tx("LABORATORIO");
    if (comCodigoTISS == QLatin1String("S")) descricao += QStringLiteral(" Cod. TISS:") + tx("TISSBRASG");
    return descricao;
}

// Replaces `dados` with seven texts, by position: name, council code, council number, state code,
// CBO, CPF and the provider's code at the insurer. An unknown professional still gets all seven
// positions.
void DadosProfissionalGuia(int medico, const QString& especialidade, const QString& especialidadeAtendimento, QStringList& dados)
{
    (void)especialidadeAtendimento;   // the warning names the specialty looked up
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT MEDICOS.A_NOME, MEDICOS.TIPOCONSELHO, MEDICOS.A_CREMEB, MEDICOS.UFCREMEB, MEDICOS.CBOS, MEDICOS.A_CPF, "
                            "MEDICOS.UNIMED, MEDICOS.ESPECIAL FROM MEDICOS WHERE MEDICOS.A_MEDICOS = :A_MEDICOS"));
    q.setParam(QStringLiteral("A_MEDICOS"), medico);
    q.open();
    const auto tx = [&q](const char* c) { return guiaTexto(&q, c); };
    dados = QStringList(7, QString());
    dados[0] = tx("A_NOME");
    dados[1] = CodigoConselhoTISS(tx("TIPOCONSELHO").trimmed());
    dados[2] = tx("A_CREMEB");
    dados[3] = CodigoIBGEUF(tx("UFCREMEB").trimmed());
    dados[4] = tx("CBOS");
    dados[5] = tx("A_CPF");
    // Without a CBO of the professional's own, the specialty supplies it: the one passed in wins
    // over the one in MEDICOS. If neither leads to a CBO, the user is warned and the position
    // stays empty.
    if (dados[4].trimmed().isEmpty()) {
        const QString codigo = !especialidade.trimmed().isEmpty() ? especialidade.trimmed() : tx("ESPECIAL").trimmed();
        db::Query e(SGBD()->Fatura, SGBD()->TransFatura);
        e.setSql(QStringLiteral("SELECT CBO FROM ESPECIALIDADE WHERE CODESP = :CODESP and (cbo is not null)"));
        e.setParam(QStringLiteral("CODESP"), codigo);
        e.open();
        if (!e.isEmpty())
            dados[4] = e.field(0)->asString();
        else
            ui::warning(QStringLiteral("Especialidade sem definição de C.B.O. Cód da Especialidade: ") + codigo);
    }
    TDados* d = Dados();
    const QString cnpj = d ? guiaTexto(DadosEmpresa()->Empresas, "CNPJ") : QString();
    const QString grupo = d ? guiaTexto(DadosConvenios()->Convenio, "FROMCONVENIO").trimmed() : QString();
    // For these three insurer groups the professional's UNIMED code goes first and the company's
    // CNPJ fills in when it is blank; group 6 takes CODCRED from the insurer, and the others take
    // the CNPJ.
    if (grupo == QLatin1String("27") || grupo == QLatin1String("3") || grupo == QLatin1String("19")) {
        const QString unimed = tx("UNIMED").trimmed();
        dados[6] = unimed.isEmpty() ? cnpj : unimed;
    } else if (grupo == QLatin1String("6")) {
        dados[6] = guiaTexto(DadosConvenios()->Convenio, "CODCRED");
    } else {
        dados[6] = cnpj;
    }
}

// Shows the OBSERVACAO of the procedure in table 1; an unknown code and a blank text each get
// their own message.
void MostraOrientacaoProcedimento(const QString& codigo)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringList{QStringLiteral("SELECT OBSERVACAO FROM SERVICOS"), QStringLiteral("WHERE A_CODAMB = :A_CODAMB AND TABELA = 1")});
    q.setParam(QStringLiteral("A_CODAMB"), codigo.trimmed());
    q.open();
    if (q.isEmpty()) {
        ui::warning(QStringLiteral("Procedimento não encontrado"));
        return;
    }
    const QString texto = q.field(0)->asString();
    if (texto.trimmed().isEmpty())
        ui::warning(QStringLiteral("Não Existe Nenhuma Orientação para realização desse procedimento"));
    else
        ui::warning(texto);
}

// One map for the whole program, empty at start and handed out by reference, so changes show in
// later lists. The key is the Convenio field name; 1 puts the field under the attendance, another
// nonzero mark under the patient.
QHash<QString, int>& MarcasCamposConvenio()
{
    static QHash<QString, int> marcas;
    return marcas;
}

void ListaCamposObrigatorios(int convenio, FichaConvenio& ficha, bool visualizar)
{
    db::Query* c = DadosConvenios()->Convenio;
    if (!c->active()) c->open();
    // Moves the shared query's current record, which other readers of Convenio will then see.
    c->locate(QStringLiteral("CONVENIO"), {convenio});
    QString atendimento, paciente;
    const QHash<QString, int>& marcas = MarcasCamposConvenio();
    for (int i = 0; i < c->fieldCount(); ++i) {
        db::Field* f = c->field(i);
        const int marca = marcas.value(f->fieldName(), 0);
        // A field is listed only if it is marked and the insurer holds "S" in it; an unmarked
        // field reads as 0.
        if (marca == 0 || f->asString() != QLatin1String("S")) continue;
        (marca == 1 ? atendimento : paciente) += f->fieldName() + QStringLiteral(", ");
    }
    const QString nenhum = QStringLiteral("Sem campos obrigatórios personalizados");
    if (atendimento.isEmpty()) atendimento = nenhum;
    if (paciente.isEmpty()) paciente = nenhum;
    // Cleared first so that a sheet used again does not pile up the lines of the previous insurer.
    ficha.camposObrigatorios.clear();
    ficha.camposObrigatorios << QStringLiteral("CPS......: ") + atendimento << QStringLiteral("Paciente.: ") + paciente;
    ficha.W_CONVENIO = convenio;
    // The sheet may come without a report; its texts are filled all the same.
    if (ficha.relatorio) {
        AjustaPapelListaConvenio(*ficha.relatorio);
        if (visualizar) ficha.relatorio->preview();
    }
}

void AjustaPapelListaConvenio(report::Report& relatorio)
{
    const QString papel =
        Arquivos::IniConfig ? Arquivos::IniConfig->readString(QStringLiteral("relatorios"), QStringLiteral("pagina")) : QString();
    if (papel.isEmpty()) return;
    // Saved and put back around AjustaPapel, so the report keeps its title whatever the paper
    // setup does to it.
    const QString titulo = relatorio.title;
    AjustaPapel(relatorio, papel);
    relatorio.title = titulo;
}

}  // namespace core
