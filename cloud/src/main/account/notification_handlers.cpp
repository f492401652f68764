#include "core/body.h"
#include "core/errors.h"
#include "main/handlers.h"
#include "main/account/notifications.h"
#include "main/tasks/reminders.h"

namespace vemo::cloud::main {

Response list_notifications(Request& r) {
  fire_due_reminders(r.ctx);  // a reminder whose time has come is listed at once, not at the next tick
  return Response::of(notification_page(r.ctx, r.tenant_id, r.user_id, page_of(r, 50)));
}

Response read_notification(Request& r) {
  if (!mark_read(r.ctx, r.tenant_id, r.user_id, r.param("notificationId"))) throw errors::not_found();
  return Response::empty();
}

Response read_all_notifications(Request& r) {
  return Response::of({{"marked", mark_all_read(r.ctx, r.tenant_id, r.user_id)}});
}

}  // namespace vemo::cloud::main
