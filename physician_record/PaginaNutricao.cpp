/*
 * Shows the nutrition record through the base page and prints it as one of two sheets. The print
 * button saves, then opens a menu whose two entries both end in imprime, which differs only in the
 * sheet it builds. The sheet is fed from a fresh query by attendance, not from the controls, and
 * that is why the save has to come first.
 */
#include "physician_record/PaginaNutricao.h"

#include <QtCore/QStringList>
#include <QtGui/QImage>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

#include "clinical_documents/ReceitaComum.h"
#include "data/CamposRegra.h"
#include "physician_record/FichasEspecialidade.h"
#include "physician_record/FichasPlanserv.h"
#include "physician_record/PaginaEndocrino.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/ui/ErrorHandler.h"
#include "ui_PaginaNutricao.h"

TPaginaNutricao::TPaginaNutricao(QWidget* parent)
    : TPaginaRegistro({QStringLiteral("REL_MED_NUTRI"), QStringLiteral("GEN_REL_MED_NUTRI"), QStringLiteral("CODUSERINS"), QString(),
                       QStringLiteral("CODUSERMOD"), QStringLiteral("DATAMOD"), {QStringLiteral("CONT_PROGR")}},
                      parent),
      m_ui(std::make_unique<Ui::TPaginaNutricao>())
{
    m_ui->setupUi(this);
    LigaIndiceMassaCorporal(Registro);
    montaPagina(m_ui->bbIncluirNutri, m_ui->bbAlterarNutri, m_ui->bbSalvarNutri, m_ui->bbCancelarNutri);
    connect(m_ui->bbImpNutri, &QPushButton::clicked, this, ui::guarded([this] { bbImpNutriClick(); }));
}

TPaginaNutricao::~TPaginaNutricao() = default;

void TPaginaNutricao::bbImpNutriClick()
{
    grava();
    // The menu can live on the stack because exec returns only once it is closed, and the chosen
    // entry's handler has run by then.
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("PopupMenuNutri"));
    connect(menu.addAction(QStringLiteral("Consulta Inicial")), &QAction::triggered, this, ui::guarded([this] { MenuItem1Click(); }));
    connect(menu.addAction(QStringLiteral("Consulta SubSequentes")), &QAction::triggered, this, ui::guarded([this] { MenuItem2Click(); }));
    // The point (0, height) is the button's lower left corner, so the menu drops down right below
    // it.
    menu.exec(m_ui->bbImpNutri->mapToGlobal(QPoint(0, m_ui->bbImpNutri->height())));
}

void TPaginaNutricao::MenuItem1Click()
{
    imprime(true);
}

void TPaginaNutricao::MenuItem2Click()
{
    imprime(false);
}

void TPaginaNutricao::imprime(bool inicial)
{
    const double cps = atendimento();
    // Zero or less stands for no attendance, and then nothing is printed.
    if (cps <= 0) return;
    // Sharing the record's transaction lets the query see a row posted there even before it is
    // committed.
    db::Query ConsRel_Med_Nutri(Registro->database(), Registro->transaction());
    ConsRel_Med_Nutri.setSql(QStringList{QStringLiteral("SELECT * FROM REL_MED_NUTRI"), QString(), QStringLiteral("WHERE CODIGOCPS = :CODIGOCPS")});
    ConsRel_Med_Nutri.setParam(QStringLiteral("CODIGOCPS"), cps);
    ConsRel_Med_Nutri.open();
    // Read before the signature, which is looked up by the responsible person found here.
    const fichasesp::Atendimento a = fichasesp::leAtendimento(cps);
    const QImage assinatura = receita::assinatura(a.responsavel);
    // Both builders take the same three inputs, and the query is still open while they read from
    // it.
    const report::Document doc =
        inicial ? fichasesp::RelConsultaIniNutri(&ConsRel_Med_Nutri, a, assinatura) : fichasesp::FichaNutriSub(&ConsRel_Med_Nutri, a, assinatura);
    if (mostraImpressao) mostraImpressao(doc);
    else receita::mostra(doc, false);
}
