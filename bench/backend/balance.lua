-- wrk script for a balance-changing cloud function: each wrk thread signs in PLAYERS new
-- players, then sends "addPoint" (one point, a ledger row) for them in turn.
-- Arguments after "--": [PLAYERS]
local players, tickets, next, counter, prefix = 16, {}, 0, 0, ""

function init(args)
  players = tonumber(args[1] or players)
  math.randomseed(os.time() + math.floor(os.clock() * 1e6))
  prefix = string.format("bal-%d-%d", os.time(), math.random(1, 1e9))
  wrk.headers["Content-Type"] = "application/json"
end

function request()
  counter = counter + 1
  if #tickets < players then
    return wrk.format("POST", "/Client/LoginWithCustomID", nil,
      '{"TitleId":"KEEPF","CustomId":"' .. prefix .. "-" .. counter .. '","CreateAccount":true}')
  end
  next = next % #tickets + 1
  return wrk.format("POST", "/Client/ExecuteCloudScript", {["X-Authorization"] = tickets[next]},
    '{"FunctionName":"addPoint","FunctionParameter":{"amount":1}}')
end

function response(status, headers, body)
  if #tickets >= players then return end
  local ticket = body:match('"SessionTicket":"([^"]+)"')
  if ticket then tickets[#tickets + 1] = ticket end
end

done = dofile(os.getenv("KFB_BENCH_DIR") .. "/report.lua")
