// The installation's choices on the prescription window: which buttons it
// shows, the pick lists of the solutions and diet grids, and what each
// activation reads again (the medicine grid's diluent and posology columns,
// the respirators, the portrait print's hour columns, the exam tab's name).
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "data/CamposRegra.h"
#include "data/DadosEmpresa.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "prescription/Cad_PrescricaoMed.h"
#include "ui_Cad_PrescricaoMed.h"

namespace {

bool opcoesSim(const char* parametro) { return LeParametro(QLatin1String(parametro)).trimmed() == QLatin1String("S"); }

QStringList opcoesLista(std::initializer_list<const char*> l)
{
    QStringList r;
    for (const char* s : l) r << QString::fromUtf8(s);
    return r;
}

void opcoesPoeLista(ui::DBGrid* grade, const char* campo, const QStringList& lista)
{
    if (!grade) return;
    ui::GridEditor e = grade->fieldEditor(QLatin1String(campo));
    e.pickList = lista;
    grade->setFieldEditor(QLatin1String(campo), e);
}

}  // namespace

void TCad_PrescricaoMed::aplicaOpcoes()
{
    // "N" hides a button; anything else, absent included, shows it.
    const struct {
        const char* parametro;
        const char* botao;
    } botoes[] = {{"ExibeBotaoPrescAssinar", "BotaoAssinar"},
                  {"ExibeBotaoPrescFNP", "BotaoFNP"},
                  {"ExibeBotaoPrescSV", "BotaoSV"},
                  {"ExibeBotaoPrescParcial", "BotaoParcial"}};
    for (const auto& b : botoes)
        if (auto* botao = controle<QPushButton>(b.botao))
            botao->setVisible(LeParametro(QLatin1String(b.parametro)).trimmed() != QLatin1String("N"));

    auto* solucoes = controle<ui::DBGrid>("DBGrid10");
    auto* dietas = controle<ui::DBGrid>("DBGrid4");
    if (opcoesSim("PrescricaoSolucoesPadrao")) {
        opcoesPoeLista(solucoes, "SOLUCAO",
                       opcoesLista({"Fisiológico 0,9%", "Glicosada 5%", "Glicosada 10%", "Glicofisiológico", "Ringer lactato"}));
        opcoesPoeLista(solucoes, "APRESENTACAO", opcoesLista({"10ml", "100ml", "250ml", "500ml"}));
    }
    if (LeParametro(QStringLiteral("AjustePrescricao")).trimmed() == QLatin1String("QTN")) {
        opcoesPoeLista(solucoes, "SOLUCAO",
                       opcoesLista({"Glicose 5%", "Glicose 10%", "Glicofisiológico", "Cloreto de Sódio 0,9%", "Ringer com Lactato",
                                    "Venofundin 6%", "   NaCl", "   KCl", "   MgSO4", "   KH2PO4", "Cateter Hidrolizado"}));
        opcoesPoeLista(solucoes, "APRESENTACAO", opcoesLista({"10ml", "100ml", "250ml", "500ml", "1000ml"}));
        if (dietas)
            opcoesPoeLista(dietas, "DIETA",
                           dietas->fieldEditor(QStringLiteral("DIETA")).pickList +
                               opcoesLista({"Nutrison", "Nutrison Multi fiber", "Nutrison Energy", "Nutrison Energy Multi fiber",
                                            "Nutrison Protein Plus Multi fiber", "Nutrison Advanced Cubison", "Nutrison Advanced Diason",
                                            "Nutrison Advanced Peptisorb", "Nutrison Advanced Protson", "Nutrini Standard",
                                            "Nutrini Multi fiber", "Nutrini Energy Multi fiber", "Nutrini Max Multi fiber",
                                            "Dieta Enteral Via Gastrostomia"}));
    } else if (opcoesSim("PrescricaoDietasPadrao")) {
        opcoesPoeLista(dietas, "DIETA",
                       opcoesLista({"Dieta Livre", "Dieta Branda", "Dieta Zero", "Dieta Enteral", "Dieta Parenteral", "Dieta Líquida de Prova",
                                    "Dieta Líquida sem Resíduos", "Dieta Líquida", "Dieta Líquida Pastosa", "Dieta Pastosa Sem Pedaços",
                                    "Dieta Pastosa Com Pedaços"}));
    }
}

void TCad_PrescricaoMed::FormActivate()
{
    // The medicine grid: the diluent (fifth column) and the posology.
    ui::DBGrid* g = m_ui->DBGrid2;
    const int diluente = g->dataModel()->columnOfField(QStringLiteral("DILUENTE"));
    if (opcoesSim("PrescricaoDiluenteFixo")) {
        if (diluente >= 0) g->setColumnHidden(diluente, false);
        g->setFieldReadOnly(QStringLiteral("DILUENTE"), false);
        g->setFieldReadOnly(QStringLiteral("POSOLOGIA"), true);
    } else {
        if (diluente >= 0) g->setColumnHidden(diluente, LeParametro(QStringLiteral("escondediluente")).trimmed() == QLatin1String("S"));
        g->setFieldReadOnly(QStringLiteral("POSOLOGIA"), opcoesSim("PrescricaoPosologiaBloqueada"));
    }

    // The respirator models of the ventilation grid, when the registry has any.
    {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT NOME FROM RESPIRADOR ORDER BY NOME"));
        q.open();
        QStringList nomes;
        for (; !q.eof(); q.next()) nomes << q.field(0)->asString().trimmed();
        if (!nomes.isEmpty()) opcoesPoeLista(controle<ui::DBGrid>("DBGrid7"), "MARCA", nomes);
    }

    // "Tirar Tópicos da impressão" is offered to companies of type 4 only, ticked.
    if (auto* coluna = controle<QCheckBox>("cbColuna")) {
        db::DataSet* empresa = DadosEmpresa() ? DadosEmpresa()->Empresas : nullptr;
        const bool tipo4 = empresa && empresa->active() && !empresa->isEmpty() && regra::tx(empresa, "TIPOEMPRESA").trimmed() == QLatin1String("4");
        coluna->setVisible(tipo4);
        coluna->setChecked(tipo4);
    }

    const QString nome = LeParametro(QStringLiteral("nometela4")).trimmed();
    if (QWidget* exames = controle<QWidget>("Tela4"); exames && !nome.isEmpty())
        m_ui->PageControl1->setTabText(m_ui->PageControl1->indexOf(exames), nome);

    // The portrait print keeps its hour columns only for users who ask for them.
    const bool comHora = LeParametroUsuario(QStringLiteral("PrescricaoCHora"), QString()).trimmed() == QLatin1String("S");
    desativaHoraRetrato = !comHora;
    if (comHora)
        if (auto* coluna = controle<QCheckBox>("cbColuna")) coluna->setChecked(false);
}

void TCad_PrescricaoMed::opcoesMedicacao()
{
    // The description column's pick list: the lines of "OpcaoMedicaXX" when it is "S".
    QStringList linhas;
    if (LeParametro(QStringLiteral("OpcaoMedicaXX")).trimmed() == QLatin1String("S"))
        for (const QString& l : LeTextoParametro(QStringLiteral("OpcaoMedicaXX")).split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))))
            if (!l.trimmed().isEmpty()) linhas << l;
    opcoesPoeLista(m_ui->DBGrid2, "MEDICAMENT", linhas);
    // Only a list makes the description a choice; otherwise the kit names the medicine.
    m_ui->DBGrid2->setFieldReadOnly(QStringLiteral("MEDICAMENT"), linhas.isEmpty());
}
