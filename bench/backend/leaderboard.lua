-- wrk script for a leaderboard read: each wrk thread signs in PLAYERS new players and posts a
-- score for each on the never-resetting statistic "Bench", then reads its top ten in turn.
-- Arguments after "--": [PLAYERS]
local players, tickets, posted, next, counter, prefix = 16, {}, 0, 0, 0, ""

function init(args)
  players = tonumber(args[1] or players)
  math.randomseed(os.time() + math.floor(os.clock() * 1e6))
  prefix = string.format("lb-%d-%d", os.time(), math.random(1, 1e9))
  wrk.headers["Content-Type"] = "application/json"
end

function request()
  counter = counter + 1
  if #tickets < players then
    return wrk.format("POST", "/Client/LoginWithCustomID", nil,
      '{"TitleId":"KEEPF","CustomId":"' .. prefix .. "-" .. counter .. '","CreateAccount":true}')
  end
  next = next % #tickets + 1
  if posted < players then
    posted = posted + 1
    return wrk.format("POST", "/Client/UpdatePlayerStatistics", {["X-Authorization"] = tickets[next]},
      '{"Statistics":[{"StatisticName":"Bench","Value":' .. math.random(1, 1e6) .. '}]}')
  end
  return wrk.format("POST", "/Client/GetLeaderboard", {["X-Authorization"] = tickets[next]},
    '{"StatisticName":"Bench","StartPosition":0,"MaxResultsCount":10}')
end

function response(status, headers, body)
  if #tickets >= players then return end
  local ticket = body:match('"SessionTicket":"([^"]+)"')
  if ticket then tickets[#tickets + 1] = ticket end
end

done = dofile(os.getenv("KFB_BENCH_DIR") .. "/report.lua")
