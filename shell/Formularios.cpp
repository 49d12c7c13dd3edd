/*
 * Passes one registry through the subsystems in turn, and each adds its own forms to it. Nothing
 * is stored here, and the registry stays with the caller.
 */
#include "shell/Formularios.h"

#include "administration/Formularios.h"
#include "attendance/Formularios.h"
#include "authorizations/Formularios.h"
#include "billing_reports/Formularios.h"
#include "clinical_documents/Formularios.h"
#include "exams/Formularios.h"
#include "inpatient/Formularios.h"
#include "inpatient_record/Formularios.h"
#include "lookups/Formularios.h"
#include "nursing/Formularios.h"
#include "patients/Formularios.h"
#include "pharmacy/Formularios.h"
#include "physician_record/Formularios.h"
#include "platform/report/FormRegistry.h"
#include "prescription/Formularios.h"
#include "prints/Formularios.h"
#include "scheduling/Formularios.h"
#include "surgery/Formularios.h"
#include "sus/Formularios.h"
#include "tiss_guides/Formularios.h"
#include "wound_care/Formularios.h"

void RegistraFormularios(report::FormRegistry& registro)
{
    // A new subsystem needs both its header above and a call in this list. Leaving the call out
    // raises no compile error: its forms are simply missing from the registry.
    nursing::registerForms(registro);
    prescription::registerForms(registro);
    inpatient::registerForms(registro);
    inpatient_record::registerForms(registro);
    wound_care::registerForms(registro);
    scheduling::registerForms(registro);
    authorizations::registerForms(registro);
    surgery::registerForms(registro);
    billing_reports::registerForms(registro);
    clinical_documents::registerForms(registro);
    pharmacy::registerForms(registro);
    prints::registerForms(registro);
    tiss_guides::registerForms(registro);
    // The prints directory has two entry points, registerForms above and this one. Both calls are
    // needed, since neither stands in for the other here.
    prints::registerRecordForms(registro);
    patients::registerForms(registro);
    administration::registerForms(registro);
    physician_record::registerForms(registro);
    exams::registerForms(registro);
    lookups::registerForms(registro);
    sus::registerForms(registro);
    attendance::registerForms(registro);
}
